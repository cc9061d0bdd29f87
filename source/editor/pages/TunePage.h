#pragma once

#include "editor/CanvasPanel.h"
#include "editor/widgets/TuningSpectrumWidget.h"

#include <functional>

namespace vesk
{

class EditorConnection;

// The microtonal tuning: scale and root, the reference pitch, the tuning-file buttons, the MPE
// switch and bend range, and the scale chart.
class TunePage : public CanvasPanel
{
public:
    // browse opens the file dialog for the given patterns under the given title.
    using Browse = std::function<void (const juce::String& patterns, const juce::String& title)>;

    TunePage (EditorConnection& processor, Browse browse);
    ~TunePage() override;

    // After the tuning changed: the chart, its caption and the tuning's name, copied for painting.
    void takeTuning();

private:
    void paintOwnMarks (juce::Graphics& g) override;

    EditorConnection& processor;
    TuningSpectrumWidget spectrum;
    juce::String caption;
    juce::String tuningName;
};

} // namespace vesk
