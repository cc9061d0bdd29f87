// The real-time-safety test: every case of the table (RealtimeCases.cpp) in a process of its own,
// the plug-in's process call inside RealtimeSanitizer's checked context. A finding stops that
// process with RealtimeSanitizer's stack trace and exit code 1, so each case runs as a child of
// this program (`--case NAME`), and the test shows the case and the child's output.
// Two probes first show that the check works: a push_back inside the context, and an allocation
// of the dlopen'ed bundle's own code inside it, each stop the child with a stack trace.
#include "HeadlessDisplay.h"
#include "HostFixture.h"
#include "RealtimeCases.h"
#include "RealtimeSanitizer.h"

#include <pluginterfaces/base/ipluginbase.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <iostream>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
using vesktest::RealtimeCase;
using vesktest::realtimeCases;

// Longer than any case takes on a slow machine; a hang ends the child with SIGALRM.
constexpr unsigned childTimeLimitSeconds = 240;

struct ChildRun
{
    int exitCode = -1;   // -1 when the child did not exit by itself
    int signal = 0;
    std::string output;  // its stdout and stderr
};

// This program again with the arguments given, its output collected.
ChildRun runChild (const std::vector<std::string>& arguments)
{
    ChildRun run;
    int fds[2];
    if (pipe (fds) != 0)
    {
        run.output = "pipe failed";
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2 (&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose (&actions, fds[0]);
    posix_spawn_file_actions_addclose (&actions, fds[1]);

    std::vector<std::string> all { "/proc/self/exe" };
    all.insert (all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back (a.data());
    argv.push_back (nullptr);

    pid_t pid = -1;
    const int spawned = posix_spawn (&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    close (fds[1]);
    if (spawned != 0)
    {
        close (fds[0]);
        run.output = std::string ("cannot start the child: ") + std::strerror (spawned);
        return run;
    }

    // Until the child has ended: a process it left behind may still hold the pipe open.
    int status = 0;
    bool ended = false;
    char chunk[4096];
    while (true)
    {
        pollfd readable { fds[0], POLLIN, 0 };
        const int ready = poll (&readable, 1, ended ? 0 : 100);
        const ssize_t n = ready > 0 ? read (fds[0], chunk, sizeof chunk) : 0;
        if (n > 0)
        {
            run.output.append (chunk, (size_t) n);
            continue;
        }
        if (ended || (ready > 0 && n == 0))
            break;
        ended = waitpid (pid, &status, WNOHANG) == pid;
    }
    close (fds[0]);
    if (! ended)
        while (waitpid (pid, &status, 0) < 0 && errno == EINTR)
            ;
    if (WIFEXITED (status))
        run.exitCode = WEXITSTATUS (status);
    else if (WIFSIGNALED (status))
        run.signal = WTERMSIG (status);
    return run;
}

std::string describe (const ChildRun& run)
{
    if (run.signal == SIGALRM)
        return "timed out after " + std::to_string (childTimeLimitSeconds) + " s";
    if (run.signal != 0)
        return std::string ("killed by signal ") + strsignal (run.signal);
    return "exit code " + std::to_string (run.exitCode);
}

bool hasFinding (const ChildRun& run)
{
    return run.exitCode == 1 && run.output.find ("Real-time violation") != std::string::npos;
}

//==============================================================================
// The child's side.

int runCase (const RealtimeCase& c)
{
    std::printf ("case %s: %d-sample blocks at 48 kHz\n", c.name, c.blockSize);
    std::fflush (stdout);

    // The display (and its window-manager atoms) before the framework starts.
    vesktools::HeadlessDisplay display;
    if (c.needsEditor)
    {
        std::string why;
        if (! display.open (why))
        {
            std::printf ("case %s needs an X display for the editor: %s\n", c.name, why.c_str());
            return 2;
        }
    }

    const juce::ScopedJuceInitialiser_GUI framework;
    juce::String error;
    vesktest::RealtimeSession session (c.name, c.blockSize);
    if (! session.open (error))
    {
        std::printf ("case %s: %s\n", c.name, error.toRawUTF8());
        return 2;
    }
    c.run (session, error);
    juce::String unchecked;
    const bool allChecked = session.finish (unchecked);
    if (error.isNotEmpty())
    {
        std::printf ("case %s did not play what it should: %s\n", c.name, error.toRawUTF8());
        return 2;
    }
    if (! allChecked)
    {
        std::printf ("case %s: %s\n", c.name, unchecked.toRawUTF8());
        return 3;
    }
    std::printf ("case %s: %lld blocks, each process call checked, no finding\n", c.name,
                 (long long) session.blocksPlayed());
    return 0;
}

// A push_back inside the checked context, in a frame of its own for the stack trace.
[[gnu::noinline]] void pushBackInsideTheContext (std::vector<int>& values)
{
    __rtsan_realtime_enter();
    values.push_back (1);
    __rtsan_realtime_exit();
}

int probeAllocation()
{
    std::vector<int> values;
    pushBackInsideTheContext (values);
    std::printf ("the push_back was not stopped\n");
    return 0;
}

// The bundle's own code allocating inside the checked context: its factory making a component.
int probeBundleAllocation()
{
    const juce::ScopedJuceInitialiser_GUI framework;
    juce::String error;
    auto instance = vesktest::host().createInstance (48000.0, 64, error);
    if (instance == nullptr)
    {
        std::printf ("%s\n", error.toRawUTF8());
        return 2;
    }
    const auto library = vesktest::bundleFile().getChildFile ("Contents/x86_64-linux")
                             .getChildFile (vesktest::bundleFile().getFileNameWithoutExtension() + ".so");
    void* handle = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_NOLOAD);
    using GetFactory = Steinberg::IPluginFactory* (*) ();
    auto getFactory = handle != nullptr ? reinterpret_cast<GetFactory> (dlsym (handle, "GetPluginFactory")) : nullptr;
    auto* factory = getFactory != nullptr ? getFactory() : nullptr;
    Steinberg::PClassInfo info;
    if (factory == nullptr || factory->getClassInfo (0, &info) != Steinberg::kResultOk)
    {
        std::printf ("the loaded bundle %s gives no factory\n", library.getFullPathName().toRawUTF8());
        return 2;
    }
    void* made = nullptr;
    __rtsan_realtime_enter();
    factory->createInstance (info.cid, Steinberg::FUnknown::iid, &made);
    __rtsan_realtime_exit();
    std::printf ("the bundle's allocation was not stopped\n");
    return 0;
}

int runChildPart (const char* what, const char* name)
{
    __rtsan_init();
    alarm (childTimeLimitSeconds);
    if (std::strcmp (what, "--probe") == 0)
    {
        if (std::strcmp (name, "allocation") == 0)
            return probeAllocation();
        if (std::strcmp (name, "bundle-allocation") == 0)
            return probeBundleAllocation();
    }
    else
    {
        for (const auto& c : realtimeCases())
            if (std::strcmp (c.name, name) == 0)
                return runCase (c);
    }
    std::printf ("no %s %s; the cases:", what + 2, name);
    for (const auto& c : realtimeCases())
        std::printf (" %s", c.name);
    std::printf ("\n");
    return 2;
}

//==============================================================================
// The test's side.

TEST (RealtimeSanitizerCheck, StopsAPushBackInsideTheCheckedContext)
{
    const auto run = runChild ({ "--probe", "allocation" });
    EXPECT_TRUE (hasFinding (run)) << describe (run) << "\n" << run.output;
    EXPECT_NE (run.output.find ("pushBackInsideTheContext"), std::string::npos) << run.output;
}

TEST (RealtimeSanitizerCheck, StopsAnAllocationOfTheLoadedBundle)
{
    const auto run = runChild ({ "--probe", "bundle-allocation" });
    EXPECT_TRUE (hasFinding (run)) << describe (run) << "\n" << run.output;
    const auto library = vesktest::bundleFile().getFileNameWithoutExtension() + ".so";
    EXPECT_NE (run.output.find (library.toStdString() + "+0x"), std::string::npos)
        << "no frame of the bundle in the stack trace:\n" << run.output;
}

class RealtimeSafety : public ::testing::TestWithParam<size_t>
{
};

TEST_P (RealtimeSafety, NoFindingInTheProcessCall)
{
    const auto& c = realtimeCases()[GetParam()];
    const auto run = runChild ({ "--case", c.name });
    if (hasFinding (run))
        ADD_FAILURE() << "RealtimeSanitizer finding in case " << c.name << ":\n" << run.output;
    else
        EXPECT_EQ (run.exitCode, 0) << "case " << c.name << ": " << describe (run) << "\n" << run.output;
}

INSTANTIATE_TEST_SUITE_P (Cases, RealtimeSafety, ::testing::Range<size_t> (0, realtimeCases().size()),
                          [] (const ::testing::TestParamInfo<size_t>& row) {
                              return std::string (realtimeCases()[row.param].name);
                          });
} // namespace

int main (int argc, char** argv)
{
    if (argc == 3 && (std::strcmp (argv[1], "--case") == 0 || std::strcmp (argv[1], "--probe") == 0))
        return runChildPart (argv[1], argv[2]);

    // The children's home folder, of their own.
    const juce::TemporaryFile home;
    home.getFile().createDirectory();
    setenv ("HOME", home.getFile().getFullPathName().toRawUTF8(), 1);

    ::testing::InitGoogleTest (&argc, argv);
    const int result = RUN_ALL_TESTS();
    home.getFile().deleteRecursively();
    return result;
}
