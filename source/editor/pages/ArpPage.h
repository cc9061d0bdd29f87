#pragma once

#include "editor/CanvasPanel.h"
#include "editor/widgets/ArpStepGridWidget.h"

namespace vesk
{

class VeskEngineProcessor;

// The arpeggiator: three switches, the pattern and division boxes, the performance knobs, the
// pattern buttons and the 16-step lane.
class ArpPage : public CanvasPanel
{
public:
    explicit ArpPage (VeskEngineProcessor& processor);
    ~ArpPage() override;

private:
    ArpStepGridWidget stepGrid;
};

} // namespace vesk
