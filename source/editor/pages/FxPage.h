#pragma once

#include "editor/CanvasPanel.h"

namespace vesk
{

class VeskEngineProcessor;

// The effects rack: three switches and five knob groups.
class FxPage : public CanvasPanel
{
public:
    explicit FxPage (VeskEngineProcessor& processor);
    ~FxPage() override;
};

} // namespace vesk
