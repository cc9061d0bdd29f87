#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace vesktest
{

// Puts the plug-in's own IAudioProcessor::process, and nothing of the host around it, inside
// RealtimeSanitizer's real-time context. The hosting side fills its event lists and takes its own
// lock before it calls process, so the bracket sits on the component's process entry itself: the
// component's IAudioProcessor gets a copy of its table of virtual functions in which process is a
// function that enters the context, calls the original and leaves. One component per process.
//
// The framework's host keeps its event lists in an array that locks on every read, and the
// plug-in reads them inside process; the bracket hands the plug-in copies made before the call,
// in lists that take no lock and never allocate, as a real-time host's lists are.
class ProcessBracket
{
public:
    ProcessBracket();
    ProcessBracket (const ProcessBracket&) = delete;
    ProcessBracket& operator= (const ProcessBracket&) = delete;
    ~ProcessBracket();

    // False with the reason when the instance has no VST3 audio processor to wrap.
    bool install (juce::AudioPluginInstance& instance, juce::String& error);

    // The original table back, before the component goes.
    void remove();

    // How many process calls ran inside the context.
    static std::uint64_t checkedCalls();

    // Whether this thread is inside the checked process call: a finding ends the program there.
    static bool insideCheckedCall();

    class EventList;

private:
    void* processor = nullptr;        // the component's IAudioProcessor
    void* const* originalTable = nullptr;
    void* table[64] {};               // the copy: offset-to-top and type info, then the functions
    std::unique_ptr<EventList> inputs, outputs;
};

} // namespace vesktest
