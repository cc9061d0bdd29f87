/*
 * Performs a GET and passes the final response to a sink, running each redirect hop as a separate
 * curl transfer. httpsGet() checks an address, configures a fresh easy handle, lets perform()
 * drive it and then reads the flags in Transfer to choose between an outcome and another hop.
 * Transfer is the state shared by that loop and the curl callbacks: onHeader() catches redirects,
 * onBody() feeds the sink, and both end the transfer by returning 0. Since curl reports such an
 * end only as a write error, the flags and not the curl code tell why it happened.
 */
#include "update/HttpsGet.h"

#include <curl/curl.h>

#include <mutex>
#include <string>

namespace vesk
{

namespace
{
// The first request is hop 0, so 3 redirects allow up to four requests; a redirect in the fourth
// answer ends as NoResponse.
constexpr int maxRedirects = 3;
constexpr int pollIntervalMs = 50;
constexpr long stallSeconds = 30;

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once (once, [] { curl_global_init (CURL_GLOBAL_DEFAULT); });
}

bool isRedirectStatus (long status) noexcept
{
    // Other 3xx codes, such as 304, count as final responses and go to the sink.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The state of one hop. It keeps references to the sink and the stop function and is given to curl
// by address, so it must stay in place until perform() returns.
struct Transfer
{
    Transfer (CURL* easyIn, HttpsBodySink& sinkIn, const std::function<bool()>& shouldStopIn)
        : easy (easyIn), sink (sinkIn), shouldStop (shouldStopIn)
    {
    }

    CURL* easy = nullptr;
    HttpsBodySink& sink;
    const std::function<bool()>& shouldStop;
    bool begun = false;
    bool refused = false;
    bool stopped = false;
    bool redirected = false; // a redirect's headers ended; its body is never read
    std::string location;    // the last response's Location header, as sent
    long status = 0;

    // A yes is kept: shouldStop is not asked again, and httpsGet() still finds stopped set once
    // the transfer has ended.
    bool stopAsked()
    {
        if (! stopped && shouldStop != nullptr && shouldStop())
            stopped = true;
        return stopped;
    }

    bool beginBody()
    {
        // Set before the sink answers, so begin() is called once even when it refuses.
        begun = true;
        curl_off_t length = -1;
        curl_easy_getinfo (easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        refused = ! sink.begin ((int) status, (juce::int64) length);
        return ! refused;
    }

    // Ends a redirect at the end of its headers: its body, however long or slow, is not waited for.
    static size_t onHeader (char* data, size_t size, size_t count, void* user)
    {
        auto& t = *static_cast<Transfer*> (user);
        const auto bytes = size * count;
        if (t.stopAsked())
            return 0;
        const std::string line (data, bytes);
        // Each status line starts a new header block, for instance after an interim 1xx response,
        // so a Location from an earlier block is dropped.
        if (line.compare (0, 5, "HTTP/") == 0)
            t.location.clear();
        else if (line.size() > 9 && juce::String (line.substr (0, 9)).equalsIgnoreCase ("location:"))
            t.location = juce::String (line.substr (9)).trim().toStdString();
        // A bare line end (CR LF, or LF alone) closes the header block. The redirect is acted on
        // only here, because Location may stand on any line before it.
        if (bytes <= 2)
        {
            curl_easy_getinfo (t.easy, CURLINFO_RESPONSE_CODE, &t.status);
            if (isRedirectStatus (t.status))
            {
                t.redirected = true;
                return 0;
            }
        }
        return bytes;
    }

    static size_t onBody (char* data, size_t size, size_t count, void* user)
    {
        auto& t = *static_cast<Transfer*> (user);
        const auto bytes = size * count;
        if (t.stopAsked())
            return 0;
        curl_easy_getinfo (t.easy, CURLINFO_RESPONSE_CODE, &t.status);
        if (isRedirectStatus (t.status))
            return 0;
        if (! t.begun && ! t.beginBody())
            return 0;
        if (! t.sink.write (data, bytes))
        {
            t.refused = true;
            return 0;
        }
        return bytes;
    }
};

// The address a redirect names, resolved against the one that answered with it.
juce::String resolveRedirect (const juce::String& from, const std::string& location)
{
    juce::String resolved;
    CURLU* url = location.empty() ? nullptr : curl_url();
    if (url == nullptr)
        return resolved;
    char* text = nullptr;
    // Setting a relative URL on a handle that already holds one resolves it: path /a/b with c.zip
    // gives /a/c.zip, while a full URL replaces the old one. If a step fails the result stays
    // empty, which httpsGet() turns into NoResponse.
    if (curl_url_set (url, CURLUPART_URL, from.toRawUTF8(), 0) == CURLUE_OK
        && curl_url_set (url, CURLUPART_URL, location.c_str(), CURLU_URLENCODE | CURLU_ALLOW_SPACE) == CURLUE_OK
        && curl_url_get (url, CURLUPART_URL, &text, 0) == CURLUE_OK)
        resolved = juce::String::fromUTF8 (text);
    curl_free (text);
    curl_url_cleanup (url);
    return resolved;
}

struct EasyHandle
{
    CURL* handle = curl_easy_init();
    ~EasyHandle() { if (handle != nullptr) curl_easy_cleanup (handle); }
};

struct HeaderList
{
    curl_slist* list = nullptr;
    ~HeaderList() { curl_slist_free_all (list); }
};

void configure (CURL* easy, const HttpsGetRequest& request, const char* url, long timeoutMs, curl_slist* headers,
                Transfer& transfer)
{
    curl_easy_setopt (easy, CURLOPT_URL, url);
    curl_easy_setopt (easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt (easy, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt (easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    // httpsGet() follows redirects itself, so acceptAddress sees each hop before curl connects to
    // it.
    curl_easy_setopt (easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt (easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt (easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt (easy, CURLOPT_SSLVERSION, (long) CURL_SSLVERSION_TLSv1_2);
    if (request.caFile != juce::File())
        curl_easy_setopt (easy, CURLOPT_CAINFO, request.caFile.getFullPathName().toRawUTF8());
    // Keeps curl from using signals for its timeouts, as they would act on the whole process.
    curl_easy_setopt (easy, CURLOPT_NOSIGNAL, 1L);
    // A stop during a name lookup leaves the resolver thread to finish alone instead of waiting.
    curl_easy_setopt (easy, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt (easy, CURLOPT_CONNECTTIMEOUT_MS, (long) request.connectTimeoutMs);
    // For 0 the option is left at curl's default, which is no limit.
    if (timeoutMs > 0)
        curl_easy_setopt (easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    // Less than 1 byte per second for stallSeconds ends the transfer, which catches a dead
    // connection even without a total limit.
    curl_easy_setopt (easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt (easy, CURLOPT_LOW_SPEED_TIME, stallSeconds);
    curl_easy_setopt (easy, CURLOPT_BUFFERSIZE, 32768L);
    // curl keeps this pointer and makes no copy, so the list in httpsGet() has to outlive each
    // hop.
    curl_easy_setopt (easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt (easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt (easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt (easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt (easy, CURLOPT_WRITEDATA, &transfer);
}

// Runs one request to its end through the multi interface, so that a stop never waits on a
// blocking call for longer than one poll interval.
CURLcode perform (CURL* easy, Transfer& transfer)
{
    CURLM* multi = curl_multi_init();
    if (multi == nullptr)
        return CURLE_OUT_OF_MEMORY;
    curl_multi_add_handle (multi, easy);

    CURLcode result = CURLE_OK;
    bool finished = false;
    while (! finished)
    {
        // Covers the name lookup and connecting, when neither callback runs.
        if (transfer.stopAsked())
        {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        int running = 0;
        if (curl_multi_perform (multi, &running) != CURLM_OK)
        {
            result = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        while (auto* message = curl_multi_info_read (multi, &queued))
        {
            if (message->msg == CURLMSG_DONE)
            {
                // The result is copied out now, since the message is no longer valid once the easy
                // handle is removed.
                result = message->data.result;
                finished = true;
            }
        }
        // The poll returns early on socket activity and otherwise after 50 ms, which brings the
        // stop check round again. With nothing running and no DONE message there is nothing left
        // to wait for, so the loop ends.
        if (! finished && running > 0)
            curl_multi_poll (multi, nullptr, 0, pollIntervalMs, nullptr);
        else if (! finished)
            finished = true;
    }

    // The easy handle must leave the multi handle before either is cleaned up; EasyHandle in
    // httpsGet() frees it afterwards.
    curl_multi_remove_handle (multi, easy);
    curl_multi_cleanup (multi);
    return result;
}
} // namespace

HttpsGetResult httpsGet (const HttpsGetRequest& request, HttpsBodySink& sink)
{
    initialiseCurlOnce();

    HeaderList headers;
    for (const auto& line : request.headers)
        headers.list = curl_slist_append (headers.list, line.toRawUTF8());

    // One time limit for the whole request, every hop included.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + request.totalTimeoutMs;
    juce::String address = request.url;
    for (int hop = 0; hop <= maxRedirects; ++hop)
    {
        // Runs on each pass, so a redirect to plain http is turned down before a connection is
        // made.
        if (! address.startsWithIgnoreCase ("https://")
            || (request.acceptAddress != nullptr && ! request.acceptAddress (address)))
            return { HttpsOutcome::NoResponse, 0 };
        long timeoutMs = 0;
        if (request.totalTimeoutMs > 0)
        {
            // Each hop gets what is left of the total: with 60000 ms allowed and 1500 ms spent,
            // the next one gets 58500. Zero has to return here, since configure() would take it as
            // no limit.
            timeoutMs = (long) (deadline - juce::Time::getMillisecondCounterHiRes());
            if (timeoutMs <= 0)
                return { HttpsOutcome::NoResponse, 0 };
        }

        EasyHandle easy;
        if (easy.handle == nullptr)
            return { HttpsOutcome::NoResponse, 0 };

        Transfer transfer (easy.handle, sink, request.shouldStop);
        configure (easy.handle, request, address.toRawUTF8(), timeoutMs, headers.list, transfer);
        const auto code = perform (easy.handle, transfer);
        curl_easy_getinfo (easy.handle, CURLINFO_RESPONSE_CODE, &transfer.status);
        const int status = (int) transfer.status;

        // These two come first because a stop or a refusal also shows in code as an ordinary
        // failure.
        if (transfer.stopped)
            return { HttpsOutcome::Stopped, status };
        if (transfer.refused)
            return { HttpsOutcome::Refused, status };

        // A redirect cut off at its headers leaves an error in code, so the redirected flag
        // decides here.
        if (transfer.redirected || (isRedirectStatus (transfer.status) && code == CURLE_OK))
        {
            address = resolveRedirect (address, transfer.location);
            if (address.isEmpty())
                return { HttpsOutcome::NoResponse, status };
            continue;
        }

        // Status 0 means that no status line arrived, which is how connection and certificate
        // failures end.
        if (status <= 0 || isRedirectStatus (transfer.status))
            return { HttpsOutcome::NoResponse, status };

        // A final response arrived: an empty body still begins, so the sink sees its status.
        if (! transfer.begun && ! transfer.beginBody())
            return { HttpsOutcome::Refused, status };
        return { code == CURLE_OK ? HttpsOutcome::Complete : HttpsOutcome::Truncated, status };
    }
    return { HttpsOutcome::NoResponse, 0 };
}

} // namespace vesk
