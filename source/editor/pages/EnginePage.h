#pragma once

#include "editor/CanvasPanel.h"

namespace vesk
{

class EditorConnection;

// The whole sound engine in six dense groups of compact knobs, with the profile box.
class EnginePage : public CanvasPanel
{
public:
    explicit EnginePage (EditorConnection& processor);
    ~EnginePage() override;
};

} // namespace vesk
