#include "editor/ProcessorSlices.h"

#include "processor/VeskEngineProcessor.h"

namespace vesk
{

LfoGraphSlice lfoGraphSlice (VeskEngineProcessor& processor, int lfo)
{
    const bool second = (lfo & 1) != 0;
    auto& state = processor.parameterState;
    return { processor.customData.lfoCurve (lfo), { state, second ? "lfo2Shape" : "lfo1Shape" },
             { state, second ? "lfo2OneShot" : "lfo1OneShot" }, processor.engine.display, second };
}

AdditiveBarsSlice additiveBarsSlice (VeskEngineProcessor& processor)
{
    return { processor.customData.additiveLevels, { processor.parameterState, "additiveMix" } };
}

StepGridSlice stepGridSlice (VeskEngineProcessor& processor)
{
    return { processor.customData.arpStepVelocities, processor.customData.arpStepRatchets, processor.engine.display };
}

} // namespace vesk
