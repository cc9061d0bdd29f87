#pragma once

#include <juce_core/juce_core.h>

namespace vesk
{

// Where the update manager finds its service. The plug-in uses the build's setting; tests and the
// command-line tool pass their own (a local server and the certificate authority it uses).
struct UpdateServiceConfig
{
    juce::String baseUrl; // "https://..." ending in "/"; empty when the build sets no service
    juce::File caFile;    // trusted certificates in place of the system's; empty for the system's
    // The least time a download is given before it counts as failed (tests shorten it).
    juce::int64 downloadTimeFloorMs = 120000;

    // The service compiled into this build.
    static UpdateServiceConfig builtIn();

    // A base URL that begins with "https://" and ends in "/"; anything else counts as no service.
    bool hasService() const;

    // True when the address lies under the base URL: it begins with it, and no path segment after
    // it climbs out again once the client resolves it or the server decodes it ("..", "%2e%2e").
    bool covers (const juce::String& url) const;

    // The host part of the base URL, without port, for user texts.
    juce::String getHost() const;
};

} // namespace vesk
