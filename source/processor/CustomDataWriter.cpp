/*
 * Copies the processor's curves, levels, tuning texts and preset details into a state tree,
 * turning each list into one text property.
 */
#include "processor/CustomDataWriter.h"

#include "presets/CustomDataLists.h"
#include "presets/StateProperties.h"
#include "processor/VeskEngineProcessor.h"

namespace vesk
{

// The property names are part of the saved format, so renaming one would cut it off from states
// already stored. A property that exists is overwritten.
void writeCustomDataProperties (const VeskEngineProcessor& p, juce::ValueTree& state)
{
    // The nullptr stands where an undo manager could go, so these writes are not undoable.
    state.setProperty ("lfo1Curve", joinFloatList (p.lfoCurves[0]), nullptr);
    state.setProperty ("lfo2Curve", joinFloatList (p.lfoCurves[1]), nullptr);
    state.setProperty ("additiveBars", joinFloatList (p.additiveLevels), nullptr);
    state.setProperty ("arpStepVel", joinFloatList (p.arpStepVelocities), nullptr);
    state.setProperty ("arpStepRatchet", joinRatchetList (p.arpStepRatchets), nullptr);
    state.setProperty ("customSclText", p.customSclText, nullptr);
    state.setProperty ("customKbmText", p.customKbmText, nullptr);
    state.setProperty ("customTunText", p.customTunText, nullptr);
    state.setProperty ("customScaleName", p.customScaleName, nullptr);
    state.setProperty ("presetName", p.presetName, nullptr);
    state.setProperty ("currentPreset", p.currentPreset.load(), nullptr);
    state.setProperty ("schemaVersion", stateSchemaVersion, nullptr);
}

} // namespace vesk
