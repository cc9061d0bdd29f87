#pragma once

#include "editor/widgets/AdditiveBarsWidget.h"
#include "editor/widgets/ArpStepGridWidget.h"
#include "editor/widgets/DrawableLfoWidget.h"

namespace vesk
{

class VeskEngineProcessor;

// The part of the processor each graph widget reaches, and nothing beside it.
LfoGraphSlice lfoGraphSlice (VeskEngineProcessor& processor, int lfo);
AdditiveBarsSlice additiveBarsSlice (VeskEngineProcessor& processor);
StepGridSlice stepGridSlice (VeskEngineProcessor& processor);

} // namespace vesk
