#pragma once

#include "EditorWindow.h"
#include "ProcessBracket.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace vesktest
{

// One block as the audio thread hands it to the plug-in; the case fills it before the call,
// outside the checked context, as a host's audio thread does.
struct AudioBlock
{
    juce::int64 index = 0; // blocks played before this one
    int numSamples = 0;
    juce::MidiBuffer& midi;
    bool bypassed = false; // through the host's bypassed call
};

// The built bundle in the framework's VST3 host, its process call checked by RealtimeSanitizer,
// played block by block in real time on an audio thread of its own while the main thread, the
// host's message thread, runs the message loop and makes the case's host actions.
class RealtimeSession
{
public:
    RealtimeSession (const char* caseName, int blockSize);
    ~RealtimeSession();

    // Loads and prepares an instance and puts its process call in the checked context.
    bool open (juce::String& error);

    juce::AudioPluginInstance& plugin() { return *instance; }
    int getBlockSize() const { return blockSize; }

    // Starts the audio thread with the case's part of each block.
    void play (std::function<void (AudioBlock&)> eachBlock);

    // Main thread: runs the message loop until the audio thread has played this many more blocks.
    void waitBlocks (int blocks);

    // Main thread: the host's transport, which the play head gives the plug-in.
    void setTransport (bool playing, double bpm);

    // The editor in a host window, opened and closed while the audio plays.
    bool openEditor (juce::String& error);
    veskhost::EditorWindow* editor() { return window.get(); }
    void closeEditor();
    // A click at a point of the editor's 960 x 560 design space.
    bool clickDesign (juce::Point<float> design, juce::String& error);

    // What the host does now, for the report of a finding.
    void action (const juce::String& what);

    // Stops the audio thread; false with the reason when a block was not played through the
    // checked process call.
    bool finish (juce::String& error);

    juce::int64 blocksPlayed() const { return played.load(); }

private:
    class PlayHead;

    void audioLoop();

    const char* caseName;
    int blockSize;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<PlayHead> playHead;
    ProcessBracket bracket;
    std::unique_ptr<veskhost::EditorWindow> window;
    std::function<void (AudioBlock&)> eachBlock;
    std::thread audio;
    std::atomic<bool> stopping { false };
    std::atomic<juce::int64> played { 0 };
    std::uint64_t checkedBefore = 0;
};

} // namespace vesktest
