// Instances coming and going while others play, through the built bundle in the headless host:
// several instances, each played on an audio thread of its own at real-time pace after a chord,
// while the main thread destroys the oldest one (its thread first) and creates, prepares and
// starts a fresh one every few seconds. Prints per cycle the process's resident memory (and how
// much of it is the brk heap, other anonymous memory, and pages kept out of a fork), the
// allocator's own figures, the threads, the mappings and the next free thread-specific key, so
// that whatever an instance leaves behind shows as a rising column.
// Usage: vesk_churn_bench [--bundle PATH] [--instances N] [--cycles N] [--seconds S]
//                         [--rate HZ] [--block N] [--max-growth MB]
// With --max-growth it fails (exit 1) when the resident memory after the last cycle exceeds that
// after the first by more than MB.

#include "HostAudioThread.h"

#include "HostSession.h"

#include <malloc.h>
#include <pthread.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using veskbench::HostAudioThread;

double rate = 48000.0;
int blockSize = 128;

struct Player
{
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<HostAudioThread> audio;
};

Player start (veskhost::PluginHost& host, int program, int key)
{
    juce::String error;
    Player p;
    p.plugin = host.createInstance (rate, blockSize, error);
    if (p.plugin == nullptr)
    {
        std::fprintf (stderr, "cannot load the bundle: %s\n", error.toRawUTF8());
        std::exit (1);
    }
    auto layout = p.plugin->getBusesLayout();
    for (auto& bus : layout.inputBuses)
        bus = juce::AudioChannelSet::disabled();
    p.plugin->setBusesLayout (layout);
    p.plugin->setCurrentProgram (program);
    p.plugin->setRateAndBufferSizeDetails (rate, blockSize);
    p.plugin->prepareToPlay (rate, blockSize);
    p.audio = std::make_unique<HostAudioThread> (*p.plugin, rate, blockSize, true);
    for (int k : { key, key + 4, key + 7 })
        p.audio->queueNote (k, 100);
    return p;
}

void stop (Player& p)
{
    p.audio.reset();
    p.plugin->releaseResources();
    p.plugin.reset();
}

// A field of /proc/self/status in kB, or -1.
long statusKb (const char* field)
{
    std::ifstream in ("/proc/self/status");
    std::string line;
    const auto length = std::strlen (field);
    while (std::getline (in, line))
        if (line.compare (0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::atol (line.c_str() + length + 1);
    return -1;
}

// Resident kB of the brk heap, of other anonymous mappings, and of mappings kept out of a fork.
struct Resident
{
    long total = 0, brk = 0, anonymous = 0, unforked = 0, mappings = 0, unforkedMappings = 0;
};

Resident residentByKind()
{
    std::ifstream in ("/proc/self/smaps");
    std::string line;
    Resident r;
    bool heap = false, anonymous = false;
    long rss = 0;
    while (std::getline (in, line))
    {
        const auto colon = line.find (':');
        if (! line.empty() && std::isxdigit ((unsigned char) line[0]) && line.find ('-') < colon)
        {
            // start-end perms offset dev inode [path]
            std::istringstream fields (line);
            std::string range, perms, offset, dev, inode, path;
            fields >> range >> perms >> offset >> dev >> inode;
            std::getline (fields, path);
            path.erase (0, std::min (path.size(), path.find_first_not_of (' ')));
            heap = path == "[heap]";
            anonymous = inode == "0" && path.empty();
            ++r.mappings;
        }
        else if (line.compare (0, 4, "Rss:") == 0)
        {
            rss = std::atol (line.c_str() + 4);
            r.total += rss;
            if (heap)
                r.brk += rss;
            else if (anonymous)
                r.anonymous += rss;
        }
        else if (line.compare (0, 8, "VmFlags:") == 0 && line.find (" dc") != std::string::npos)
        {
            r.unforked += rss;
            ++r.unforkedMappings;
        }
    }
    return r;
}

// The key a fresh pthread_key_create would get: it rises if keys are left behind.
unsigned nextFreeKey()
{
    pthread_key_t key {};
    if (pthread_key_create (&key, nullptr) != 0)
        return 0;
    pthread_key_delete (key);
    return (unsigned) key;
}

double printLine (int cycle, double seconds)
{
    const auto heap = mallinfo2();
    const auto resident = residentByKind();
    const double rss = statusKb ("VmRSS") / 1024.0;
    std::printf ("cycle %3d  %6.1f s  rss %7.2f MB (brk %6.2f, anonymous %6.2f, unforked %6.2f in %ld mappings)  "
                 "malloc: in use %6.2f MB, free %6.2f MB, mmapped %6.2f MB  threads %ld  mappings %ld  next key %u\n",
                 cycle, seconds, rss, resident.brk / 1024.0, resident.anonymous / 1024.0, resident.unforked / 1024.0,
                 resident.unforkedMappings, (double) (heap.uordblks + heap.hblkhd) / 1048576.0,
                 (double) heap.fordblks / 1048576.0, (double) heap.hblkhd / 1048576.0, statusKb ("Threads"),
                 resident.mappings, nextFreeKey());
    std::fflush (stdout);
    return rss;
}
} // namespace

int main (int argc, char** argv)
{
    // Nothing here draws. Without a display of its own, the framework would connect to :0.
    setenv ("DISPLAY", ":none", 1);
    juce::ScopedJuceInitialiser_GUI juceInit;

    juce::String bundle (VESK_BUNDLE_PATH);
    int instances = 6, cycles = 30;
    double seconds = 3.0, maxGrowth = -1.0;
    for (int i = 1; i < argc; ++i)
    {
        const auto option = [&] (const char* name) { return std::strcmp (argv[i], name) == 0 && i + 1 < argc; };
        if (option ("--bundle"))
            bundle = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]).getFullPathName();
        else if (option ("--instances"))
            instances = std::max (1, std::atoi (argv[++i]));
        else if (option ("--cycles"))
            cycles = std::max (1, std::atoi (argv[++i]));
        else if (option ("--seconds"))
            seconds = std::max (0.1, std::atof (argv[++i]));
        else if (option ("--rate"))
            rate = std::max (8000.0, std::atof (argv[++i]));
        else if (option ("--block"))
            blockSize = std::max (16, std::atoi (argv[++i]));
        else if (option ("--max-growth"))
            maxGrowth = std::atof (argv[++i]);
        else
        {
            std::fprintf (stderr, "usage: vesk_churn_bench [--bundle PATH] [--instances N] [--cycles N] [--seconds S]"
                                  " [--rate HZ] [--block N] [--max-growth MB]\n");
            return 2;
        }
    }
    veskhost::PluginHost host { juce::File (bundle) };
    std::printf ("bundle %s\n%d instances at %.0f Hz, %d samples; %d cycles of %.1f s\n", bundle.toRawUTF8(),
                 instances, rate, blockSize, cycles, seconds);

    const auto t0 = std::chrono::steady_clock::now();
    const auto elapsed = [&] { return std::chrono::duration<double> (std::chrono::steady_clock::now() - t0).count(); };
    const auto play = [] (double s)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double> (s);
        while (std::chrono::steady_clock::now() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    };

    std::vector<Player> players;
    for (int i = 0; i < instances; ++i)
        players.push_back (start (host, i * 7 % 100, 48 + i));
    play (seconds);
    printLine (0, elapsed());

    double first = 0.0, last = 0.0;
    for (int cycle = 1; cycle <= cycles; ++cycle)
    {
        auto& oldest = players[(std::size_t) (cycle - 1) % players.size()];
        stop (oldest);
        oldest = start (host, cycle * 13 % 100, 48 + cycle % 12);
        play (seconds);
        last = printLine (cycle, elapsed());
        if (cycle == 1)
            first = last;
    }
    std::printf ("growth from cycle 1 to %d: %+.2f MB (%+.3f MB a cycle)\n", cycles, last - first,
                 cycles > 1 ? (last - first) / (cycles - 1) : 0.0);

    for (auto& p : players)
        stop (p);
    printLine (cycles + 1, elapsed());
    std::printf ("(the last line: every instance gone)\n");

    if (maxGrowth >= 0.0 && last - first > maxGrowth)
    {
        std::printf ("FAILED: resident memory grew by %.2f MB, more than %.2f MB\n", last - first, maxGrowth);
        return 1;
    }
    return 0;
}
