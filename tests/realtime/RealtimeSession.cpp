/*
 * Plays a plug-in instance block by block in real time on a second thread while the caller's
 * thread pumps the message loop, and names the case and block when the process exits inside the
 * checked call. A session goes through open(), play(), waits mixed with host actions, and
 * finish(), which the destructor also runs. The threads meet in the atomics played and stopping,
 * in the play head and in findingContext, from which the exit handler prints.
 */
#include "RealtimeSession.h"

#include "HostFixture.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace vesktest
{

namespace
{
constexpr double sampleRate = 48000.0;

// What a finding's report names beside RealtimeSanitizer's stack trace: the case, the block and
// the host's last action on the main thread. One session per process.
struct FindingContext
{
    const char* caseName = "";
    int blockSize = 0;
    const std::atomic<juce::int64>* played = nullptr;
    char actions[2][256] {};
    std::atomic<int> latest { 0 };
};

FindingContext findingContext;

// A finding ends the program with exit (1) from inside the checked call: the report follows
// RealtimeSanitizer's, and the process ends there, before the framework's static objects go
// while other threads still use them.
void reportFinding()
{
    if (! ProcessBracket::insideCheckedCall())
        return;
    const auto& c = findingContext;
    // During a block, played still holds the count before it, which is that block's zero-based
    // index: in the third block it reads 2.
    std::fprintf (stderr,
                  "\nrealtime finding in case %s: audio block %lld (%d samples at 48 kHz); the host's last action "
                  "on the main thread: %s\n",
                  c.caseName, c.played != nullptr ? (long long) c.played->load() : -1LL, c.blockSize,
                  c.actions[c.latest.load()][0] != 0 ? c.actions[c.latest.load()] : "none");
    std::fflush (stderr);
    _exit (1);
}

bool isOneColour (const juce::Image& image)
{
    const auto first = image.getPixelAt (0, 0);
    // A grid of every seventh pixel keeps this cheap: a 960 x 560 picture costs at most 138 x 80
    // reads, and a difference lying between the grid points goes unnoticed.
    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 7)
            if (image.getPixelAt (x, y) != first)
                return false;
    return true;
}
} // namespace

class RealtimeSession::PlayHead : public juce::AudioPlayHead
{
public:
    std::atomic<double> bpm { 0.0 };
    std::atomic<bool> playing { false };
    std::atomic<juce::int64> position { 0 };
    std::atomic<double> ppq { 0.0 };

    juce::Optional<PositionInfo> getPosition() const override
    {
        const double tempo = bpm.load();
        if (tempo <= 0.0)
            return {};
        PositionInfo info;
        info.setBpm (tempo);
        info.setIsPlaying (playing.load());
        info.setTimeInSamples (position.load());
        info.setTimeInSeconds ((double) position.load() / sampleRate);
        info.setPpqPosition (ppq.load());
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature {});
        return info;
    }

    // The audio thread, before each block.
    void advance (int samples)
    {
        // The sample position runs on while the transport is stopped; the quarter-note position
        // moves only while it plays. At 120 bpm a block of 480 samples adds 480 / 48000 * 120 / 60
        // = 0.02.
        position += samples;
        if (playing.load())
            ppq = ppq.load() + (double) samples / sampleRate * bpm.load() / 60.0;
    }
};

RealtimeSession::RealtimeSession (const char* caseNameIn, int blockSizeIn)
    : caseName (caseNameIn), blockSize (blockSizeIn), playHead (std::make_unique<PlayHead>())
{
    findingContext.caseName = caseName;
    findingContext.blockSize = blockSize;
    findingContext.played = &played;
    // Exit handlers and static destructors run in reverse order of registration, so this one comes
    // before the destruction of statics completed earlier.
    std::atexit (&reportFinding);
}

RealtimeSession::~RealtimeSession()
{
    juce::String ignored;
    finish (ignored);
}

bool RealtimeSession::open (juce::String& error)
{
    instance = host().createInstance (sampleRate, blockSize, error);
    if (instance == nullptr)
        return false;

    instance->setPlayHead (playHead.get());
    instance->setNonRealtime (false);
    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);
    if (! bracket.install (*instance, error))
        return false;
    // The counter belongs to the process, so finish() compares the difference from here.
    checkedBefore = ProcessBracket::checkedCalls();
    return true;
}

void RealtimeSession::play (std::function<void (AudioBlock&)> each)
{
    // Needs a successful open(), since audioLoop() uses instance untested. Call it once: assigning
    // to a thread that is still joinable ends the program.
    eachBlock = std::move (each);
    audio = std::thread ([this] { audioLoop(); });
}

void RealtimeSession::audioLoop()
{
    // Processing is in place, so the buffer has to hold the larger side: 0 inputs and 2 outputs
    // give 2 channels, with no sine written.
    const int channels = std::max ({ 1, instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels() });
    const int inputs = instance->getTotalNumInputChannels();
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    // Deadlines count from this one start, so lateness does not add up: with 480 samples, block 3
    // is due at 30 ms however late block 2 woke.
    const auto start = std::chrono::steady_clock::now();
    const std::chrono::duration<double> period ((double) blockSize / sampleRate);

    for (juce::int64 index = 0; ! stopping.load(); ++index)
    {
        // A device calls back once a period: a late block plays at once, as it would.
        std::this_thread::sleep_until (start + std::chrono::duration_cast<std::chrono::steady_clock::duration> (period * (double) index));

        midi.clear();
        // The last block's output is still in the buffer, and channels without an input have to
        // start silent.
        buffer.clear();
        // The host's input: a quiet sine on every input channel.
        for (int ch = 0; ch < inputs; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.03f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0
                                                                     * (double) (index * blockSize + i) / sampleRate));

        AudioBlock block { index, blockSize, midi };
        if (eachBlock)
            eachBlock (block);

        if (block.bypassed)
            instance->processBlockBypassed (buffer, midi);
        else
            instance->processBlock (buffer, midi);
        // Moved after the call, so that during block 2 of 480 samples the plug-in reads position
        // 960, the block's first sample.
        playHead->advance (blockSize);
        played.store (index + 1);
    }
}

void RealtimeSession::waitBlocks (int blocks)
{
    // A block already in progress counts as the first: from 10 played, waiting for 5 returns at
    // 15. Without an audio thread it returns at once.
    const auto target = played.load() + blocks;
    while (audio.joinable() && played.load() < target)
        veskhost::EditorWindow::pump (2);
}

void RealtimeSession::setTransport (bool playing, double bpm)
{
    playHead->bpm = bpm;
    playHead->playing = playing;
}

bool RealtimeSession::openEditor (juce::String& error)
{
    action ("open the editor");
    window = veskhost::EditorWindow::open (*instance, error);
    if (window == nullptr)
        return false;

    // The editor moves with the sound (meters, keys), so its picture never holds still: it shows
    // once the plug-in's window is mapped at the editor's size and draws more than one colour.
    for (int look = 0; look < 150; ++look)
    {
        veskhost::EditorWindow::pump (60);
        const auto size = window->getSize();
        bool mapped = false;
        for (const auto& w : window->innerWindows())
            mapped = mapped || (w.viewable && w.width == size.getWidth() && w.height == size.getHeight());
        juce::String ignored;
        const auto picture = mapped ? window->grab (ignored) : juce::Image();
        if (picture.isValid() && ! isOneColour (picture))
            return true;
    }
    error = "the editor did not show";
    return false;
}

void RealtimeSession::closeEditor()
{
    action ("close the editor");
    window.reset();
}

bool RealtimeSession::clickDesign (juce::Point<float> design, juce::String& error)
{
    if (window == nullptr)
    {
        error = "no editor";
        return false;
    }
    return window->click (veskhost::EditorLayout::designToWindow (design, window->getSize()), error);
}

void RealtimeSession::action (const juce::String& what)
{
    // The text goes to the slot not in use, and latest switches once it is written: with latest at
    // 0, slot 1 is filled, then latest becomes 1. A text over 255 bytes is cut to leave room for
    // the terminator.
    const int next = 1 - findingContext.latest.load();
    what.copyToUTF8 (findingContext.actions[next], sizeof (findingContext.actions[next]));
    findingContext.latest.store (next);
}

bool RealtimeSession::finish (juce::String& error)
{
    // Later calls return true whatever the first one found, so the first result is the one to
    // keep.
    if (instance == nullptr)
        return true;

    stopping = true;
    if (audio.joinable())
        audio.join();
    const auto checked = ProcessBracket::checkedCalls() - checkedBefore;

    window.reset();
    instance->releaseResources();
    bracket.remove();
    instance->setPlayHead (nullptr);
    instance.reset();

    if (checked != (std::uint64_t) played.load())
    {
        error = juce::String (played.load()) + " blocks played, " + juce::String (checked)
                + " of them through the checked process call";
        return false;
    }
    return true;
}

} // namespace vesktest
