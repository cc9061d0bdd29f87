#pragma once

#include <juce_core/juce_core.h>

namespace vesktest
{

// The python3 HTTPS update service (update_server.py serve) as a child process: it makes its
// certificates, serves WORK/root and reports its ports; it is killed with this object.
class UpdateServiceProcess
{
public:
    UpdateServiceProcess (const juce::File& script, const juce::File& work);
    ~UpdateServiceProcess();

    // Empty when the service came up; else what it printed.
    juce::String getStartError() const { return startError; }

    int port (const juce::String& listener) const { return (int) ports[juce::Identifier (listener)]; }
    juce::File caFile() const { return juce::File (ports["ca"].toString()); }
    juce::File root() const { return work.getChildFile ("root"); }
    juce::File requestLog() const { return work.getChildFile ("requests.log"); }

    // "https://127.0.0.1:PORT/" ("http://" for the plain listener).
    juce::String origin (const juce::String& listener) const;

private:
    juce::File work;
    juce::var ports;
    juce::String startError;
    juce::ChildProcess process;
};

// A new private folder under TMPDIR (or /tmp).
juce::File makeTempFolder (const juce::String& stem);

} // namespace vesktest
