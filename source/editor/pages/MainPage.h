#pragma once

#include "editor/CanvasPanel.h"
#include "editor/widgets/VelCurveWidget.h"

namespace vesk
{

class EditorConnection;

// The instrument's short face: ten large knobs in three groups over the instrument picture, the
// velocity curve and the profile box.
class MainPage : public CanvasPanel
{
public:
    explicit MainPage (EditorConnection& processor);
    ~MainPage() override;

    VelCurveWidget& getVelCurveWidget() noexcept { return velCurveWidget; }

private:
    VelCurveWidget velCurveWidget;
};

} // namespace vesk
