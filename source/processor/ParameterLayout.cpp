#include "processor/ParameterLayout.h"

#include "processor/Enumerations.h"

namespace vesk
{

namespace
{
constexpr int choiceCount (const char* const* texts, float end) noexcept
{
    return texts != nullptr ? (int) end + 1 : 0;
}

#define VESK_OTHER_INFO(id, name, kind, start, end, interval, skew, defaultValue, choices) \
    { #id, name, ParameterKind::kind, start, end, interval, skew, defaultValue, choices, choiceCount (choices, end) },
#define VESK_FIELD_INFO(group, id, field, ...) VESK_OTHER_INFO (id, __VA_ARGS__)
const std::array<ParameterInfo, numParameters> table = { { VESK_PATCH_PARAMETERS (VESK_FIELD_INFO, VESK_OTHER_INFO) } };
#undef VESK_FIELD_INFO
#undef VESK_OTHER_INFO
} // namespace

const std::array<ParameterInfo, numParameters>& parameterTable() noexcept
{
    return table;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& info : table)
    {
        const juce::ParameterID pid { info.id, 1 };

        switch (info.kind)
        {
            case ParameterKind::continuous:
                layout.add (std::make_unique<juce::AudioParameterFloat> (
                    pid, info.name, juce::NormalisableRange<float> (info.start, info.end, info.interval, info.skew),
                    info.defaultValue));
                break;

            case ParameterKind::choice:
            {
                juce::StringArray texts;
                for (int i = 0; i < info.numChoices; ++i)
                    texts.add (info.choices[i]);
                layout.add (std::make_unique<juce::AudioParameterChoice> (pid, info.name, texts,
                                                                          (int) info.defaultValue));
                break;
            }

            case ParameterKind::toggle:
                layout.add (std::make_unique<juce::AudioParameterBool> (pid, info.name, info.defaultValue > 0.5f));
                break;
        }
    }

    return layout;
}

} // namespace vesk
