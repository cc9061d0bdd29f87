/*
 * Picks out of the processor the custom data, parameters and engine display that each graph widget
 * works with.
 */
#include "editor/ProcessorSlices.h"

#include "presets/CustomDataState.h"
#include "processor/EditorConnection.h"

namespace vesk
{

LfoGraphSlice lfoGraphSlice (EditorConnection& processor, int lfo)
{
    // Only the lowest bit picks the parameter ids, so 0 and 2 use the lfo1 pair, 1 and 3 the lfo2
    // pair; lfoCurve gets the number unmasked.
    const bool second = (lfo & 1) != 0;
    auto& state = processor.getParameterState();
    return { processor.getCustomData().lfoCurve (lfo), { state, second ? "lfo2Shape" : "lfo1Shape" },
             { state, second ? "lfo2OneShot" : "lfo1OneShot" }, processor.getEngineDisplay(), second };
}

AdditiveBarsSlice additiveBarsSlice (EditorConnection& processor)
{
    return { processor.getCustomData().additiveLevels, { processor.getParameterState(), "additiveMix" } };
}

StepGridSlice stepGridSlice (EditorConnection& processor)
{
    auto& data = processor.getCustomData();
    return { data.arpStepVelocities, data.arpStepRatchets, processor.getEngineDisplay() };
}

} // namespace vesk
