#pragma once

#include "RealtimeSession.h"

#include <vector>

namespace vesktest
{

// One path a host drives while the audio plays: its block size, whether the editor is open for
// part of it (a display is then needed before the framework starts), and the host's side of it,
// which starts the audio thread and makes the main thread's actions. A case that cannot do what it
// should answers why in error.
struct RealtimeCase
{
    const char* name;
    int blockSize;
    bool needsEditor;
    void (*run) (RealtimeSession& session, juce::String& error);
};

const std::vector<RealtimeCase>& realtimeCases();

} // namespace vesktest
