// The control-rate moments through the built bundle in the headless host, block by block on the
// calling thread (unpaced, so that the figures are the plug-in's own cost):
//   notes   the dearest programs with 8 notes struck in one block, 128 samples: the average cost
//           over 3 s and the worst block, the note-on block and the worst of the others, each a
//           multiple of the block's duration (the best of three fresh instances)
//   change  program changes at 32 samples, 48 kHz, each into a ringing chord: the worst block from
//           the change to 90 ms after it, median and worst over the 100 programs
//   hosted  the same as a host plays it: the audio thread on its own, paced at real time, the
//           program change made on the message thread while it plays
//   play    one program, 8 notes struck every second, for a profiler
//   changes program changes one after another, each into a short chord, for a profiler
//   blocks  under callgrind: a dump of each of the blocks around a program change into a ringing
//           chord (the last before, the change's and the next four), for the programs given
// Usage: vesk_control_bench [--bundle PATH] notes [RATE [PROGRAM...]]
//        vesk_control_bench [--bundle PATH] change [BLOCK]
//        vesk_control_bench [--bundle PATH] hosted [BLOCK]
//        vesk_control_bench [--bundle PATH] play PROGRAM RATE SECONDS
//        vesk_control_bench [--bundle PATH] changes COUNT
//        valgrind --tool=callgrind vesk_control_bench [--bundle PATH] blocks PROGRAM...

#include "HostAudioThread.h"
#include "HostSession.h"

#include <sys/resource.h>
#include <time.h>

#if __has_include(<valgrind/callgrind.h>)
    #include <valgrind/callgrind.h>
#else
    #define CALLGRIND_ZERO_STATS
    #define CALLGRIND_DUMP_STATS
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
const int dearestPrograms[] = { 67, 47, 76, 86, 77, 87, 88, 84, 30, 31 };

double threadSeconds() noexcept
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

double median (std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort (v.begin(), v.end());
    const auto n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// One instance played block by block on this thread.
class Player
{
public:
    Player (veskhost::PluginHost& host, double sampleRate, int size) : rate (sampleRate), blockSize (size)
    {
        juce::String error;
        plugin = host.createInstance (rate, blockSize, error);
        if (plugin == nullptr)
        {
            std::fprintf (stderr, "cannot load the bundle: %s\n", error.toRawUTF8());
            std::exit (1);
        }
        auto layout = plugin->getBusesLayout();
        for (auto& bus : layout.inputBuses)
            bus = juce::AudioChannelSet::disabled();
        plugin->setBusesLayout (layout);
        plugin->setRateAndBufferSizeDetails (rate, blockSize);
        plugin->prepareToPlay (rate, blockSize);
        buffer.setSize (std::max (2, plugin->getTotalNumOutputChannels()), blockSize);
        midi.ensureSize (4096);
    }

    ~Player()
    {
        settle();
        plugin->releaseResources();
    }

    void note (int key, int velocity)
    {
        midi.addEvent (velocity > 0 ? juce::MidiMessage::noteOn (1, key, (juce::uint8) velocity)
                                    : juce::MidiMessage::noteOff (1, key),
                       0);
    }

    void program (int index) { plugin->setCurrentProgram (index); }

    // A fifth struck and released, still ringing when this returns.
    void ringChord (int key)
    {
        for (const int n : { key, key + 7 })
            note (n, 100);
        play (0.1);
        for (const int n : { key, key + 7 })
            note (n, 0);
        play (0.05);
        settle();
    }

    // One block; its cost as a multiple of its duration.
    double block()
    {
        buffer.clear();
        rusage before {}, after {};
        getrusage (RUSAGE_THREAD, &before);
        const double t0 = threadSeconds();
        plugin->processBlock (buffer, midi);
        const double took = threadSeconds() - t0;
        getrusage (RUSAGE_THREAD, &after);
        lastFaults = (after.ru_minflt + after.ru_majflt) - (before.ru_minflt + before.ru_majflt);
        midi.clear();
        return took * rate / blockSize;
    }

    long lastFaults = 0; // page faults of the last block

    int blocksFor (double seconds) const { return (int) std::ceil (seconds * rate / blockSize); }

    void play (double seconds)
    {
        for (int n = blocksFor (seconds); n > 0; --n)
            block();
    }

    // What the plug-in posted to the message thread.
    void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil (1); }

private:
    const double rate;
    const int blockSize;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

int chordKey (int v)
{
    return 48 + (v * 7) % 36;
}

struct NoteFigures
{
    double average = 1e30, worst = 1e30, noteOn = 1e30, others = 1e30;
};

void noteBlocks (veskhost::PluginHost& host, double rate, const std::vector<int>& programs)
{
    constexpr int blockSize = 128;
    constexpr double seconds = 3.0;
    for (const int program : programs)
    {
        NoteFigures best;
        std::vector<std::vector<double>> runs;
        for (int run = 0; run < 3; ++run)
        {
            Player player (host, rate, blockSize);
            player.program (program);
            player.settle();
            player.play (0.25);
            for (int v = 0; v < 8; ++v)
                player.note (chordKey (v), 108);
            std::vector<double> costs;
            std::vector<long> faults;
            for (int n = player.blocksFor (seconds); n > 0; --n)
            {
                costs.push_back (player.block());
                faults.push_back (player.lastFaults);
            }
            if (std::getenv ("VESK_CONTROL_BENCH_TRACE") != nullptr)
            {
                long all = 0;
                for (const long f : faults)
                    all += f;
                const auto top = std::max_element (costs.begin(), costs.end()) - costs.begin();
                std::printf ("  run %d: worst block %d (%.3f, %ld page faults); page faults in all blocks %ld\n", run,
                             (int) top, costs[(std::size_t) top], faults[(std::size_t) top], all);
            }
            double sum = 0.0, others = 0.0;
            for (std::size_t i = 0; i < costs.size(); ++i)
            {
                sum += costs[i];
                if (i > 0)
                    others = std::max (others, costs[i]);
            }
            best.average = std::min (best.average, sum / (double) costs.size());
            best.worst = std::min (best.worst, *std::max_element (costs.begin(), costs.end()));
            best.noteOn = std::min (best.noteOn, costs[0]);
            best.others = std::min (best.others, others);
            runs.push_back (costs);
        }
        std::printf ("program %2d, %3.0f kHz, 8 notes: average %.3f, worst block %.3f (note-on block %.3f, worst other %.3f) "
                     "x block duration\n",
                     program, rate / 1000.0, best.average, best.worst, best.noteOn, best.others);
        if (std::getenv ("VESK_CONTROL_BENCH_TRACE") != nullptr)
        {
            // Per block, the least of the runs: what the block costs without the machine's noise.
            std::vector<double> least (runs[0].size(), 1e30);
            for (const auto& r : runs)
                for (std::size_t i = 0; i < r.size(); ++i)
                    least[i] = std::min (least[i], r[i]);
            const auto top = std::max_element (least.begin(), least.end());
            std::printf ("  least of the runs per block: worst %.3f at block %d; first blocks", *top, (int) (top - least.begin()));
            for (std::size_t i = 0; i < 24 && i < least.size(); ++i)
                std::printf (" %.2f", least[i]);
            // How the cost moves as the sound goes on: the mean and the worst of each quarter second.
            std::printf ("\n  per quarter second, mean/worst:");
            const auto quarter = (std::size_t) std::max (1, (int) (0.25 * rate / blockSize));
            for (std::size_t i = 0; i < least.size(); i += quarter)
            {
                const auto end = std::min (least.size(), i + quarter);
                double sum = 0.0, worst = 0.0;
                for (auto j = i; j < end; ++j)
                {
                    sum += least[j];
                    worst = std::max (worst, least[j]);
                }
                std::printf (" %.2f/%.2f", sum / (double) (end - i), worst);
            }
            std::printf ("\n");
        }
        std::fflush (stdout);
    }
}

void programChanges (veskhost::PluginHost& host, int blockSize)
{
    constexpr double rate = 48000.0;
    constexpr int programCount = 100;
    Player player (host, rate, blockSize);
    player.play (0.3);

    std::vector<double> worstInWindow, changeBlock;
    const int window = player.blocksFor (0.09);
    std::vector<std::vector<double>> byBlock ((std::size_t) window + 1);
    for (int k = 0; k < programCount; ++k)
    {
        player.ringChord (48 + (k * 5) % 24);
        byBlock[0].push_back (player.block()); // the last block before the change
        player.program ((k + 1) % programCount);
        double worst = 0.0;
        for (int n = 0; n < window; ++n)
        {
            const double c = player.block();
            byBlock[(std::size_t) n + 1].push_back (c);
            if (n == 0)
                changeBlock.push_back (c);
            worst = std::max (worst, c);
        }
        worstInWindow.push_back (worst);
        player.settle();
    }

    std::vector<int> order (programCount);
    for (int k = 0; k < programCount; ++k)
        order[k] = k;
    std::sort (order.begin(), order.end(), [&] (int a, int b) { return worstInWindow[a] > worstInWindow[b]; });
    std::printf ("program change, %d samples: worst block within 90 ms median %.3f, worst %.3f x budget; the change's "
                 "block median %.3f; dearest:",
                 blockSize, median (worstInWindow), worstInWindow[order[0]], median (changeBlock));
    for (int i = 0; i < 6; ++i)
        std::printf (" %d (%.3f)", (order[i] + 1) % programCount, worstInWindow[order[i]]);
    std::printf ("\n");
    if (std::getenv ("VESK_CONTROL_BENCH_TRACE") != nullptr)
        for (std::size_t n = 0; n < byBlock.size(); ++n)
            std::printf ("  block %3d after the change: median %.3f, worst %.3f\n", (int) n - 1, median (byBlock[n]),
                         *std::max_element (byBlock[n].begin(), byBlock[n].end()));
    std::fflush (stdout);
}

void changeBlocksForProfile (veskhost::PluginHost& host, const std::vector<int>& programs)
{
    Player player (host, 48000.0, 32);
    player.play (0.3);
    int key = 48;
    for (const int program : programs)
    {
        player.ringChord (key);
        key = 48 + (key + 5 - 48) % 24;

        for (int n = -1; n < 5; ++n)
        {
            if (n == 0)
                player.program (program);
            CALLGRIND_ZERO_STATS;
            player.block();
            CALLGRIND_DUMP_STATS;
        }
        player.settle();
    }
}

void hostedProgramChanges (veskhost::PluginHost& host, int blockSize)
{
    constexpr double rate = 48000.0;
    constexpr int programCount = 100;
    juce::String error;
    auto plugin = host.createInstance (rate, blockSize, error);
    if (plugin == nullptr)
    {
        std::fprintf (stderr, "cannot load the bundle: %s\n", error.toRawUTF8());
        std::exit (1);
    }
    plugin->setRateAndBufferSizeDetails (rate, blockSize);
    plugin->prepareToPlay (rate, blockSize);
    veskbench::HostAudioThread audio (*plugin, rate, blockSize, true);
    audio.playFor (0.3);

    const double budget = blockSize / rate;
    const auto window = (std::size_t) std::ceil (0.09 / budget);
    std::vector<double> worstInWindow, worstThread;
    std::vector<std::size_t> worstAt;
    for (int k = 0; k < programCount; ++k)
    {
        const int key = 48 + (k * 5) % 24;
        for (const int note : { key, key + 7 })
            audio.queueNote (note, 100);
        audio.playFor (0.1);
        for (const int note : { key, key + 7 })
            audio.queueNote (note, 0);
        audio.playFor (0.05);

        audio.startLog (4 * window);
        plugin->setCurrentProgram ((k + 1) % programCount);
        audio.playFor (0.12);
        const auto log = audio.takeLog();
        double worst = 0.0, thread = 0.0;
        std::size_t at = 0;
        for (std::size_t i = 0; i < log.size() && i < window; ++i)
        {
            thread = std::max (thread, log[i].cpuSeconds);
            if (log[i].seconds > worst)
            {
                worst = log[i].seconds;
                at = i;
            }
        }
        worstInWindow.push_back (worst / budget);
        worstThread.push_back (thread / budget);
        worstAt.push_back (at);
    }
    audio.playFor (0.3);

    std::vector<int> order (programCount);
    for (int k = 0; k < programCount; ++k)
        order[k] = k;
    std::sort (order.begin(), order.end(), [&] (int a, int b) { return worstInWindow[a] > worstInWindow[b]; });
    std::vector<double> at;
    for (const auto i : worstAt)
        at.push_back ((double) i);
    std::printf ("hosted program change, %d samples: worst block within 90 ms median %.3f, worst %.3f x budget "
                 "(median block of the worst %.0f after the change; thread time: median %.3f, worst %.3f)%s; dearest:",
                 blockSize, median (worstInWindow), worstInWindow[order[0]], median (at), median (worstThread),
                 *std::max_element (worstThread.begin(), worstThread.end()),
                 audio.realtimePriority() ? "" : " [no SCHED_FIFO here]");
    for (int i = 0; i < 6; ++i)
        std::printf (" %d (%.3f)", (order[i] + 1) % programCount, worstInWindow[order[i]]);
    std::printf ("\n");
    std::fflush (stdout);
}

void changesForProfile (veskhost::PluginHost& host, int count)
{
    Player player (host, 48000.0, 32);
    player.play (0.3);
    // Between two changes the caches are filled with other data, as a host's other work would.
    std::vector<double> elsewhere (4 << 20);
    for (int k = 0; k < count; ++k)
    {
        const int key = 48 + (k * 5) % 24;
        for (const int note : { key, key + 7 })
            player.note (note, 100);
        player.play (0.01);
        player.settle();
        for (auto& x : elsewhere)
            x += 1.0;
        player.program ((k + 1) % 100);
        player.play (0.002);
        player.settle();
    }
}

void playForProfile (veskhost::PluginHost& host, int program, double rate, double seconds)
{
    Player player (host, rate, 128);
    player.program (program);
    player.settle();
    player.play (0.1);
    for (double t = 0.0; t < seconds; t += 1.0)
    {
        for (int v = 0; v < 8; ++v)
            player.note (chordKey (v), 108);
        player.play (0.9);
        for (int v = 0; v < 8; ++v)
            player.note (chordKey (v), 0);
        player.play (0.1);
    }
}
} // namespace

int main (int argc, char** argv)
{
    setenv ("DISPLAY", ":none", 1);
    juce::ScopedJuceInitialiser_GUI juceInit;

    // The bundle of this build unless --bundle names another; the rest are the mode's arguments.
    std::vector<std::string> args (argv + 1, argv + argc);
    juce::File bundle (VESK_BUNDLE_PATH);
    const auto option = std::find (args.begin(), args.end(), std::string ("--bundle"));
    if (option != args.end() && option + 1 != args.end())
    {
        bundle = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (*(option + 1)));
        args.erase (option, option + 2);
    }
    veskhost::PluginHost host { bundle };
    const auto number = [&] (std::size_t i, double otherwise) { return i < args.size() ? std::atof (args[i].c_str()) : otherwise; };

    const std::string mode = args.empty() ? "notes" : args[0];
    if (mode == "notes")
    {
        std::vector<int> programs;
        for (std::size_t i = 2; i < args.size(); ++i)
            programs.push_back (std::atoi (args[i].c_str()));
        if (programs.empty())
            programs.assign (std::begin (dearestPrograms), std::end (dearestPrograms));
        noteBlocks (host, number (1, 96000.0), programs);
    }
    else if (mode == "change")
    {
        programChanges (host, (int) number (1, 32.0));
    }
    else if (mode == "hosted")
    {
        hostedProgramChanges (host, (int) number (1, 32.0));
    }
    else if (mode == "changes")
    {
        changesForProfile (host, (int) number (1, 1000.0));
    }
    else if (mode == "blocks")
    {
        std::vector<int> programs;
        for (std::size_t i = 1; i < args.size(); ++i)
            programs.push_back (std::atoi (args[i].c_str()));
        changeBlocksForProfile (host, programs);
    }
    else if (mode == "play")
    {
        playForProfile (host, (int) number (1, 67.0), number (2, 96000.0), number (3, 10.0));
    }
    else
    {
        std::fprintf (stderr, "usage: vesk_control_bench [--bundle PATH] notes [RATE [PROGRAM...]] | change [BLOCK] | "
                              "play PROGRAM RATE SECONDS\n");
        return 2;
    }
    return 0;
}
