#pragma once

#include "editor/CanvasPanel.h"

namespace vesk
{

class EditorConnection;

// The effects rack: three switches and five knob groups.
class FxPage : public CanvasPanel
{
public:
    explicit FxPage (EditorConnection& processor);
    ~FxPage() override;
};

} // namespace vesk
