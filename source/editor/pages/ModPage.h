#pragma once

#include "editor/CanvasPanel.h"
#include "editor/widgets/AdditiveBarsWidget.h"
#include "editor/widgets/DrawableLfoWidget.h"

namespace vesk
{

class EditorConnection;

// The modulation sources: two LFOs with drawn curves, the expression and random matrix, and the
// additive partials with the SPECTRAL & WAVEFOLD knobs.
class ModPage : public CanvasPanel
{
public:
    explicit ModPage (EditorConnection& processor);
    ~ModPage() override;

private:
    void addLfo (int index, DrawableLfoWidget& widget);

    DrawableLfoWidget lfo1Widget, lfo2Widget;
    AdditiveBarsWidget additiveBarsWidget;
};

} // namespace vesk
