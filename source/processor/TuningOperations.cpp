/*
 * Carries out the user's tuning actions and answers the display's questions about the tuning.
 * Loading or resetting first stores the texts and sets the parameters, then calls rebuildTuning,
 * which reads both, so this order matters. A parameter set here also raises the TuningFollower's
 * flag, but its tick finds the choice already recorded by the rebuild and builds nothing more.
 */
#include "processor/VeskEngineProcessor.h"
#include "tuning/AnaMarkReader.h"
#include "tuning/KeyboardMappingReader.h"
#include "tuning/ScalaScaleReader.h"
#include "tuning/TuningFileText.h"
#include "tuning/TuningParameters.h"

#include <algorithm>
#include <cmath>

namespace vesk
{

namespace
{
// Indexed by the rounded tuningScale value, so the order has to follow that parameter's choices;
// the last entry, at 16, is customScaleChoice.
const char* const tuningShortNames[17] = { "12-TET", "432 Hz", "JI 5-Lim", "Pythag", "Meantone", "19-EDO",
                                           "24-EDO", "31-EDO", "53-EDO", "Pelog 7", "Slendro 5", "Bohlen-P",
                                           "Alpha 78c", "Beta 64c", "Gamma 35c", "Harmonic", "Custom" };

constexpr int customScaleChoice = 16;

// Takes the value in the parameter's own units, such as 440 for tuningRefHz, and converts it to
// the 0..1 that the host call expects. An unknown id does nothing.
void setPlainParameter (juce::AudioProcessorValueTreeState& state, const char* id, float value)
{
    if (auto* p = state.getParameter (id))
        p->setValueNotifyingHost (p->convertTo0to1 (value));
}
} // namespace

bool VeskEngineProcessor::loadTuningFile (const juce::File& file)
{
    const auto extension = file.getFileExtension().toLowerCase();
    if (extension != ".scl" && extension != ".tun" && extension != ".kbm")
        return false;

    juce::String text;
    if (! readTuningFileText (file, text) || text.isEmpty())
        return false;

    // The records read here only decide acceptance: the rebuild reads the stored text again.
    const auto utf8 = text.toStdString();
    if (extension == ".kbm")
    {
        // A keyboard mapping is stored beside the scale, so the scale texts, the scale's name and
        // the tuningScale choice stay as they are.
        KeyboardMapping mapping;
        if (! parseKeyboardMapping (utf8, mapping))
            return false;
        customData.kbmText.set (text);
    }
    else
    {
        const bool isScala = extension == ".scl";
        ScaleDefinition scale;
        auto table = TuningTable::standard();
        // Parsing comes before any set, so a rejected file leaves the loaded tuning in place. The
        // accepted text then clears the other format's, so that one scale source is held at a
        // time.
        if (isScala ? ! parseScalaScale (utf8, scale) : ! parseAnaMarkTuning (utf8, table))
            return false;
        (isScala ? customData.sclText : customData.tunText).set (text);
        (isScala ? customData.tunText : customData.sclText).set ({});
        customData.scaleName.set (file.getFileNameWithoutExtension());
        // Before the rebuild, so that it reads the Custom choice.
        setPlainParameter (parameterState, "tuningScale", (float) customScaleChoice);
    }

    rebuildTuning();
    return true;
}

void VeskEngineProcessor::resetTuning()
{
    for (auto* text : { &customData.sclText, &customData.kbmText, &customData.tunText, &customData.scaleName })
        text->set ({});
    setPlainParameter (parameterState, "tuningScale", 0.0f);
    setPlainParameter (parameterState, "tuningRefHz", 440.0f);
    setPlainParameter (parameterState, "tuningRoot", 0.0f);
    // Needed even when the parameters already had these values: the follower watches parameters,
    // not the cleared texts.
    rebuildTuning();
}

void VeskEngineProcessor::refreshTuningIfChanged()
{
    const auto choice = readTuningChoice();

    // The audio thread has already built the table for these values from the sources it holds;
    // only the report follows here.
    const juce::ScopedLock lock (messageLock);
    // The lock covers the test and the build together; buildTuning takes it again, which works
    // because it is recursive.
    if (lastTuningBuild.differsFrom (choice))
        buildTuning (false);
}

ScaleReport VeskEngineProcessor::getScaleReport() const
{
    const juce::ScopedLock lock (messageLock);
    return lastTuningBuild.report();
}

juce::String VeskEngineProcessor::getTuningDisplayName() const
{
    // Without a scale value the choice is -1, which shows as 12-TET.
    const auto* scaleValue = rawParameterValues[ParamIndex::tuningScale];
    const int scale = scaleValue != nullptr ? roundedChoice (tuningParameterValue (scaleValue, -1.0f)) : -1;
    const float ref = tuningParameterValue (rawParameterValues[ParamIndex::tuningRefHz], 440.0f);

    juce::String name;
    const auto scaleName = customData.scaleName.get();
    if (scale == customScaleChoice)
        name = scaleName.isNotEmpty() ? scaleName : juce::String ("Custom");
    else if (scale < 0)
        name = "12-TET";
    else
        name = tuningShortNames[std::min (scale, customScaleChoice)];

    // The suffixes add up: scale 5 with a usable mapping and a reference of 442 gives "19-EDO +KBM
    // 442.0Hz".
    if (isUsableTuningText (customData.kbmText.get()))
        name << " +KBM";
    // At 440.05 the reference is left out, at 440.2 it shows.
    if (std::abs (ref - 440.0f) > 0.1f)
        name << " " << juce::String (ref, 1) << "Hz";
    return name;
}

} // namespace vesk
