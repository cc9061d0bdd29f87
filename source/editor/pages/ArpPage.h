#pragma once

#include "editor/CanvasPanel.h"
#include "editor/widgets/ArpStepGridWidget.h"

namespace vesk
{

class EditorConnection;

// The arpeggiator: three switches, the pattern and division boxes, the performance knobs, the
// pattern buttons and the 16-step lane.
class ArpPage : public CanvasPanel
{
public:
    explicit ArpPage (EditorConnection& processor);
    ~ArpPage() override;

private:
    ArpStepGridWidget stepGrid;
};

} // namespace vesk
