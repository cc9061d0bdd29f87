#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace veskbench
{

// What one block cost on the audio thread.
struct BlockRecord
{
    double seconds = 0.0;    // wall time of the plug-in's processBlock
    double cpuSeconds = 0.0; // the audio thread's own time in it (without time it was not running)
    double referenceSeconds = 0.0; // the same block on the reference instance, if there is one
    long pageFaults = 0;     // minor and major faults the audio thread took during it
    float peak = 0.0f;       // largest output magnitude of the block
};

// A host's audio thread: calls the instance's processBlock block after block on a thread of its
// own (at SCHED_FIFO when the system allows it), paced at real time or as fast as it can, and
// times each call. The message thread asks it for notes and can hold it between two blocks, so
// that a program change lands exactly before a known block. A reference instance, when given,
// plays silence beside it (each block right after or before the main one, alternately), so that
// the main instance's cost can be held against an idle one's under the same machine load.
class HostAudioThread
{
public:
    HostAudioThread (juce::AudioPluginInstance& instance, double sampleRate, int blockSize, bool paced,
                     juce::AudioPluginInstance* reference = nullptr);
    ~HostAudioThread();

    bool realtimePriority() const noexcept { return fifo.load(); }

    // A note-on (or note-off, velocity 0) at sample 0 of the next block.
    void queueNote (int key, int velocity);

    // Blocks the audio thread before its next block; returns once it waits there.
    void hold();
    // Lets it go on; the next block it runs is recorded as the marked block.
    void releaseMarked();
    // The marked block's record, once it has run.
    BlockRecord waitForMarked();

    // Runs the message loop while the audio thread plays for the given time (at real-time pace:
    // wall time; otherwise audio time).
    void playFor (double seconds);

    // Records of every block from now on (the log holds up to its capacity, then stops).
    void startLog (std::size_t capacity);
    std::vector<BlockRecord> takeLog();

    std::int64_t blocksDone() const noexcept { return blocks.load(); }

private:
    void run();

    juce::AudioPluginInstance& plugin;
    juce::AudioPluginInstance* const idlePlugin;
    const double rate;
    const int blockSize;
    const bool realTimePace;

    std::atomic<bool> quit { false };
    std::atomic<bool> fifo { false };
    std::atomic<int> holdState { 0 }; // 1 asked, 2 waiting
    std::atomic<bool> markNext { false };
    std::atomic<bool> markedDone { false };
    BlockRecord marked;

    // Notes from the message thread: one writer, one reader.
    static constexpr unsigned queueLength = 64;
    std::uint32_t queued[queueLength] {}; // key << 8 | velocity
    std::atomic<unsigned> queueWrite { 0 }, queueRead { 0 };

    std::atomic<std::int64_t> blocks { 0 };
    std::atomic<bool> logging { false };
    std::vector<BlockRecord> log;
    std::atomic<std::size_t> logged { 0 };

    std::thread thread;
};

} // namespace veskbench
