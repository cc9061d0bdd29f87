// The audio thread's worst moments, through the built bundle in the headless host, played as a
// host plays it: the audio on a thread of its own, program changes and a fork of the host process
// on the message thread. Costs are multiples of the block's budget (its length in real time).
//   reset  the block that takes a program change, at 32 and 64 samples, alone and with a note-on
//          in it: median and worst over 100 program changes, each into a ringing chord
//   fork   the first program change's block after a fork of the host process (fork, then exec
//          of /bin/true as a desktop helper would be started), 1 s after it, ten times; and
//          beside it the worst block in that second and how long the fork itself took
//   idle   after a chord on programs 0, 8, 35 and 48 (held 2 s): when the output falls below
//          -120 dBFS for good, and when the block cost comes back within 1.10 x of the idle
//          cost of the same program, played beside it (medians over one-second windows; 64
//          samples, unpaced)
// Usage: vesk_realtime_bench [--bundle PATH] [reset|fork|idle]...   (all three without parts; the
// bundle of this build without --bundle)

#include "HostAudioThread.h"

#include "HostSession.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using veskbench::BlockRecord;
using veskbench::HostAudioThread;

constexpr double rate = 48000.0;
constexpr int programCount = 100;

std::unique_ptr<juce::AudioPluginInstance> load (veskhost::PluginHost& host, int blockSize)
{
    juce::String error;
    auto instance = host.createInstance (rate, blockSize, error);
    if (instance == nullptr)
    {
        std::fprintf (stderr, "cannot load the bundle: %s\n", error.toRawUTF8());
        std::exit (1);
    }
    auto layout = instance->getBusesLayout();
    for (auto& bus : layout.inputBuses)
        bus = juce::AudioChannelSet::disabled();
    instance->setBusesLayout (layout);
    instance->setRateAndBufferSizeDetails (rate, blockSize);
    instance->prepareToPlay (rate, blockSize);
    return instance;
}

double median (std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort (v.begin(), v.end());
    const auto n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

double budgetOf (int blockSize)
{
    return blockSize / rate;
}

// A program change from the message thread, landing just before the block the audio thread runs
// next, with a note-on of key in that block unless key is -1; returns that block's record.
BlockRecord changeProgram (juce::AudioPluginInstance& plugin, HostAudioThread& audio, int program, int key)
{
    audio.hold();
    plugin.setCurrentProgram (program);
    if (key >= 0)
        audio.queueNote (key, 100);
    audio.releaseMarked();
    return audio.waitForMarked();
}

void resetBlocks (veskhost::PluginHost& host)
{
    for (const bool withNote : { false, true })
        for (const int blockSize : { 32, 64 })
        {
            auto plugin = load (host, blockSize);
            HostAudioThread audio (*plugin, rate, blockSize, true);
            audio.playFor (0.3);

            std::vector<double> costs, cpu, faults;
            for (int k = 0; k < programCount; ++k)
            {
                // A chord rings into the change, so that every line holds sound.
                const int key = 48 + (k * 5) % 24;
                for (const int note : { key, key + 7 })
                    audio.queueNote (note, 100);
                audio.playFor (0.1);
                for (const int note : { key, key + 7 })
                    audio.queueNote (note, 0);
                audio.playFor (0.05);

                const auto record = changeProgram (*plugin, audio, (k + 1) % programCount, withNote ? key + 12 : -1);
                costs.push_back (record.seconds / budgetOf (blockSize));
                cpu.push_back (record.cpuSeconds / budgetOf (blockSize));
                faults.push_back ((double) record.pageFaults);
                if (withNote)
                    audio.queueNote (key + 12, 0);
            }
            // What the last change posts to the message thread is delivered before the instance goes.
            audio.playFor (0.3);
            const auto worst = std::max_element (costs.begin(), costs.end());
            std::printf ("reset block%s, %2d samples: median %.3f, worst %.3f x budget (to program %d) over %d program "
                         "changes (thread time: median %.3f, worst %.3f; page faults: median %.0f, most %.0f)%s\n",
                         withNote ? " with a note-on in it" : "", blockSize, median (costs), *worst,
                         (int) (worst - costs.begin() + 1) % programCount, programCount, median (cpu),
                         *std::max_element (cpu.begin(), cpu.end()), median (faults),
                         *std::max_element (faults.begin(), faults.end()),
                         audio.realtimePriority() ? "" : " [no SCHED_FIFO here]");
            std::fflush (stdout);
        }
}

// What a desktop helper started by the host or the framework does: fork, then exec. Returns how
// long the fork took the parent.
double forkTheHost()
{
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    const double took = std::chrono::duration<double> (std::chrono::steady_clock::now() - t0).count();
    if (pid == 0)
    {
        execl ("/bin/true", "true", (char*) nullptr);
        _exit (127);
    }
    if (pid > 0)
    {
        int status = 0;
        waitpid (pid, &status, 0);
    }
    return took;
}

void programChangeAfterFork (veskhost::PluginHost& host)
{
    constexpr int rounds = 10;
    for (const int blockSize : { 64, 32 })
    {
        auto plugin = load (host, blockSize);
        HostAudioThread audio (*plugin, rate, blockSize, true);
        audio.playFor (0.3);

        std::vector<double> costs, faults, afterFork, afterForkFaults, forkTimes;
        for (int k = 0; k < rounds; ++k)
        {
            // Play the way the reset benchmark does, so every line has been written.
            changeProgram (*plugin, audio, 10 + k, 60);
            audio.playFor (0.5);
            audio.queueNote (60, 0);

            audio.startLog (8192);
            forkTimes.push_back (forkTheHost() / budgetOf (blockSize));
            audio.playFor (1.0);
            const auto log = audio.takeLog();
            double worst = 0.0;
            long faultsAfter = 0;
            for (const auto& r : log)
            {
                worst = std::max (worst, r.seconds / budgetOf (blockSize));
                faultsAfter += r.pageFaults;
            }
            afterFork.push_back (worst);
            afterForkFaults.push_back ((double) faultsAfter);

            const auto record = changeProgram (*plugin, audio, 30 + k, 64);
            costs.push_back (record.seconds / budgetOf (blockSize));
            faults.push_back ((double) record.pageFaults);
            audio.playFor (0.2);
            audio.queueNote (64, 0);
        }
        std::printf ("first program change after a fork, %2d samples: median %.3f, worst %.3f x budget over %d forks "
                     "(page faults: median %.0f, most %.0f); in the second after the fork: worst block %.3f x budget, "
                     "page faults in all its blocks: median %.0f; the fork itself took %.3f x budget (median)\n",
                     blockSize, median (costs), *std::max_element (costs.begin(), costs.end()), rounds,
                     median (faults), *std::max_element (faults.begin(), faults.end()),
                     *std::max_element (afterFork.begin(), afterFork.end()), median (afterForkFaults),
                     median (forkTimes));
        std::fflush (stdout);
    }
}

void returnToIdle (veskhost::PluginHost& host)
{
    constexpr int blockSize = 64;
    constexpr double window = 1.0; // seconds
    constexpr double heldSeconds = 2.0;
    constexpr double afterRelease = 120.0;
    const auto perWindow = (std::size_t) std::lround (window * rate / blockSize);
    const float silence = std::pow (10.0f, -120.0f / 20.0f);
    const bool trace = std::getenv ("VESK_RT_BENCH_TRACE") != nullptr;

    for (const int program : { 0, 8, 35, 48 })
    {
        // The played instance, and beside it the same program never played: the idle cost.
        auto plugin = load (host, blockSize);
        auto idle = load (host, blockSize);
        idle->setCurrentProgram (program == 1 ? 2 : 1);
        idle->setCurrentProgram (program);
        HostAudioThread audio (*plugin, rate, blockSize, false, idle.get());
        changeProgram (*plugin, audio, program == 1 ? 2 : 1, -1);
        changeProgram (*plugin, audio, program, -1);
        audio.playFor (0.5);

        audio.startLog ((std::size_t) ((heldSeconds + afterRelease + 2.0) * rate / blockSize));
        const auto startedAt = audio.blocksDone();
        audio.playFor (1.0);
        for (const int key : { 48, 55, 64 })
            audio.queueNote (key, 110);
        audio.playFor (heldSeconds);
        for (const int key : { 48, 55, 64 })
            audio.queueNote (key, 0);
        const auto releasedAt = audio.blocksDone();
        audio.playFor (afterRelease);
        const auto log = audio.takeLog();

        // Per window: the median over its blocks of the played instance's cost over the idle one's
        // in the same pair of blocks, and the peak. Window 0 is the second before the chord.
        std::vector<double> ratio;
        std::vector<float> peak;
        for (std::size_t at = 0; at + perWindow <= log.size(); at += perWindow)
        {
            std::vector<double> pairs;
            float p = 0.0f;
            for (std::size_t i = at; i < at + perWindow; ++i)
            {
                pairs.push_back (log[i].seconds / log[i].referenceSeconds);
                p = std::max (p, log[i].peak);
            }
            ratio.push_back (median (pairs));
            peak.push_back (p);
        }
        const double before = ratio[0];
        const auto first = (std::size_t) (releasedAt - startedAt) / perWindow; // the window of the release

        if (trace)
            for (std::size_t w = first; w < ratio.size(); w += 2)
                std::fprintf (stderr, "  %5.1f s  %.3f x idle  peak %.1f dBFS\n", (double) (w - first) * window, ratio[w],
                              20.0 * std::log10 (std::max (peak[w], 1e-30f)));

        // The first window after the release from which on every window stays below the mark.
        const auto fromOn = [&] (auto below)
        {
            std::size_t from = ratio.size();
            for (std::size_t w = ratio.size(); w-- > first;)
            {
                if (! below (w))
                    break;
                from = w;
            }
            return from;
        };
        const auto silentFrom = fromOn ([&] (std::size_t w) { return peak[w] < silence; });
        const auto idleFrom = fromOn ([&] (std::size_t w) { return ratio[w] <= 1.10; });
        const auto seconds = [&] (std::size_t w) { return (double) (w - first) * window; };

        std::vector<double> idleCosts;
        for (const auto& r : log)
            idleCosts.push_back (r.referenceSeconds);
        const juce::String name = "\"" + plugin->getProgramName (program) + "\"";
        std::printf ("return to idle, program %2d %-24s idle cost %.3f x budget (before the chord %.2f x idle); ", program,
                     name.toRawUTF8(), median (idleCosts) / budgetOf (blockSize), before);
        if (silentFrom < ratio.size())
            std::printf ("silent %.1f s after the release; ", seconds (silentFrom));
        else
            std::printf ("not silent in %.0f s; ", afterRelease);
        if (idleFrom < ratio.size())
            std::printf ("idle again after %.1f s", seconds (idleFrom));
        else
            std::printf ("not idle in %.0f s", afterRelease);
        if (idleFrom < ratio.size() && silentFrom < ratio.size())
            std::printf (" (%.1f s after silence)", std::max (0.0, seconds (idleFrom) - seconds (silentFrom)));
        const auto at30 = std::min (ratio.size() - 1,
                                    (silentFrom < ratio.size() ? silentFrom : first) + (std::size_t) (30.0 / window));
        std::printf ("; %.2f x idle 30 s after silence, %.2f x at the end\n", ratio[at30], ratio.back());
        std::fflush (stdout);
    }
}
} // namespace

int main (int argc, char** argv)
{
    // Nothing here draws. Without a display of its own, the framework would connect to :0, and a
    // test's short-lived Xvfb there would take the program down when it goes.
    setenv ("DISPLAY", ":none", 1);
    juce::ScopedJuceInitialiser_GUI juceInit;

    juce::String bundle (VESK_BUNDLE_PATH);
    std::vector<std::string> parts;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--bundle") == 0 && i + 1 < argc)
            bundle = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]).getFullPathName();
        else
            parts.push_back (argv[i]);
    }
    veskhost::PluginHost host { juce::File (bundle) };
    std::printf ("bundle %s\n", bundle.toRawUTF8());

    const auto wanted = [&] (const char* part)
    {
        return parts.empty() || std::find (parts.begin(), parts.end(), part) != parts.end();
    };

    if (wanted ("reset"))
        resetBlocks (host);
    if (wanted ("fork"))
        programChangeAfterFork (host);
    if (wanted ("idle"))
        returnToIdle (host);
    return 0;
}
