#pragma once

namespace vesk
{

// Where the arpeggiator's notes go: the processor's note start and note end, each with the
// editor's display bookkeeping.
class ArpOutput
{
public:
    virtual void startNote (int note, int channel, float velocity) noexcept = 0;
    virtual void endNote (int note, int channel) noexcept = 0;

protected:
    ~ArpOutput() = default;
};

} // namespace vesk
