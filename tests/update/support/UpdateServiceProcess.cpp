/*
 * Starts the python3 service as a child process, learns its ports from the first line it prints
 * and ends it in the destructor. The constructor blocks until that line arrives, so a caller can
 * check getStartError() and then ask for ports and origins at once.
 */
#include "UpdateServiceProcess.h"

#include <stdlib.h>

#include <vector>

namespace vesktest
{

juce::File makeTempFolder (const juce::String& stem)
{
    const char* base = ::getenv ("TMPDIR");
    auto pattern = juce::String (base != nullptr && *base != 0 ? base : "/tmp") + "/" + stem + "-XXXXXX";
    // mkdtemp writes the final name over the X characters, so it needs a writable copy; the + 1
    // takes the terminating zero along.
    std::vector<char> buffer (pattern.toRawUTF8(), pattern.toRawUTF8() + pattern.getNumBytesAsUTF8() + 1);
    if (::mkdtemp (buffer.data()) == nullptr)
        return {};
    return juce::File (juce::String::fromUTF8 (buffer.data()));
}

UpdateServiceProcess::UpdateServiceProcess (const juce::File& script, const juce::File& workIn) : work (workIn)
{
    if (! process.start (juce::StringArray { "python3", script.getFullPathName(), "serve", work.getFullPathName() },
                         juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        startError = "cannot start python3";
        return;
    }
    juce::String line;
    char c = 0;
    // Reading single bytes leaves whatever follows the line in the pipe. The loop also ends when
    // the child closes its output.
    while (process.readProcessOutput (&c, 1) == 1 && c != '\n')
        line += c;
    ports = juce::JSON::parse (line);
    if (! ports.isObject())
        startError = "the update test service did not start: " + line + process.readAllProcessOutput();
}

UpdateServiceProcess::~UpdateServiceProcess()
{
    process.kill();
    process.waitForProcessToFinish (5000);
}

juce::String UpdateServiceProcess::origin (const juce::String& listener) const
{
    const auto scheme = listener == "plain" ? "http" : "https";
    return juce::String (scheme) + "://127.0.0.1:" + juce::String (port (listener)) + "/";
}

} // namespace vesktest
