/*
 * Builds the profile box's item texts from the engine's profile table, item i naming profile i.
 */
#include "editor/pages/ProfileBox.h"

#include "engine/voice/InstrumentProfiles.h"

namespace vesk
{

juce::StringArray instrumentProfileNames()
{
    juce::StringArray names;
    for (int i = 0; i < kNumInstrumentProfiles; ++i)
        names.add (kInstrumentProfiles[i].name);
    return names;
}

} // namespace vesk
