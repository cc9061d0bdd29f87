/*
 * Turns each row of the parameter table into a host parameter of the matching kind, in table
 * order, so that ids, ranges and defaults have a single source.
 */
#include "processor/ParameterLayout.h"

#include "processor/PlainValueParameter.h"

namespace vesk
{

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& info : parameterTable())
    {
        // The 1 is JUCE's version hint, the same for each parameter here.
        const juce::ParameterID pid { info.id, 1 };

        switch (info.kind)
        {
            case ParameterKind::continuous:
                layout.add (std::make_unique<PlainFloatParameter> (
                    pid, info.name, juce::NormalisableRange<float> (info.start, info.end, info.interval, info.skew),
                    info.defaultValue));
                break;

            case ParameterKind::choice:
            {
                juce::StringArray texts;
                for (int i = 0; i < info.numChoices; ++i)
                    texts.add (info.choices[i]);
                // The default is an index into texts: 2.0 in the table selects the third one.
                layout.add (std::make_unique<PlainChoiceParameter> (pid, info.name, texts, (int) info.defaultValue));
                break;
            }

            case ParameterKind::toggle:
                // Uses the same 0.5 threshold as the patch builder's readFlag.
                layout.add (std::make_unique<PlainBoolParameter> (pid, info.name, info.defaultValue > 0.5f));
                break;
        }
    }

    return layout;
}

} // namespace vesk
