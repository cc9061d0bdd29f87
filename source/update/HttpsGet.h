#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace vesk
{

// Receives the body of the final (non-redirect) response.
class HttpsBodySink
{
public:
    virtual ~HttpsBodySink() = default;

    // Called once, before the first byte (or at the end for an empty body), with the status code
    // and the announced length (-1 when unknown). False refuses the response.
    virtual bool begin (int status, juce::int64 contentLength) = 0;

    // False stops the transfer.
    virtual bool write (const char* data, size_t size) = 0;
};

struct HttpsGetRequest
{
    juce::String url;
    juce::File caFile;           // empty: the system's certificate store
    juce::StringArray headers;   // extra header lines without line ends
    int connectTimeoutMs = 10000;
    juce::int64 totalTimeoutMs = 0; // for the whole request, redirects included; 0: none
    // Asked for every address before it is requested, the first one and every redirect hop.
    std::function<bool (const juce::String&)> acceptAddress;
    // Polled between waits and before every chunk; true ends the transfer within about 50 ms.
    std::function<bool()> shouldStop;
};

enum class HttpsOutcome
{
    Complete,   // the final response arrived whole
    Truncated,  // the final response began but the transfer broke off or stalled
    NoResponse, // no final response: connection, certificate or redirect failure
    Refused,    // the sink refused the response or a chunk
    Stopped     // a stop was asked
};

struct HttpsGetResult
{
    HttpsOutcome outcome = HttpsOutcome::NoResponse;
    int status = 0;
};

// A GET over HTTPS only, with the peer's certificate and host name verified, following at most
// three redirects itself so that every hop is checked (a redirect ends with its headers: its
// body is never read); every wait can be stopped, and a transfer that stalls (no byte for 30 s)
// or outlasts the time limit ends as Truncated.
HttpsGetResult httpsGet (const HttpsGetRequest& request, HttpsBodySink& sink);

} // namespace vesk
