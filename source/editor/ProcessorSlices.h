#pragma once

#include "editor/widgets/AdditiveBarsWidget.h"
#include "editor/widgets/ArpStepGridWidget.h"
#include "editor/widgets/DrawableLfoWidget.h"

namespace vesk
{

class EditorConnection;

// The part of the processor each graph widget reaches, and nothing beside it.
LfoGraphSlice lfoGraphSlice (EditorConnection& processor, int lfo);
AdditiveBarsSlice additiveBarsSlice (EditorConnection& processor);
StepGridSlice stepGridSlice (EditorConnection& processor);

} // namespace vesk
