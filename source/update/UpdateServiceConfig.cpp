/*
 * Holds the rules for the service address, all derived from one base URL. hasService is the gate:
 * covers refuses every address without it, and it needs a host from getHost in turn.
 */
#include "update/UpdateServiceConfig.h"

#ifndef VESK_UPDATE_SERVICE_BASE_URL
 #define VESK_UPDATE_SERVICE_BASE_URL ""
#endif

namespace vesk
{

UpdateServiceConfig UpdateServiceConfig::builtIn()
{
    UpdateServiceConfig config;
    config.baseUrl = VESK_UPDATE_SERVICE_BASE_URL;
    return config;
}

bool UpdateServiceConfig::hasService() const
{
    return baseUrl.startsWith ("https://") && baseUrl.endsWithChar ('/') && getHost().isNotEmpty();
}

bool UpdateServiceConfig::covers (const juce::String& url) const
{
    if (! hasService() || ! url.startsWith (baseUrl))
        return false;
    // The query and fragment are cut off first, so dots there do not matter. Unescaping comes
    // before the split, so "a%2F..%2Fb" also yields a ".." segment and is refused.
    const auto path = url.substring (baseUrl.length())
                          .upToFirstOccurrenceOf ("?", false, false)
                          .upToFirstOccurrenceOf ("#", false, false);
    for (const auto& segment : juce::StringArray::fromTokens (juce::URL::removeEscapeChars (path), "/", ""))
        if (segment == "..")
            return false;
    return true;
}

juce::String UpdateServiceConfig::getHost() const
{
    if (! baseUrl.startsWith ("https://"))
        return {};
    auto authority = baseUrl.substring (8).upToFirstOccurrenceOf ("/", false, false);
    // Drops a user part; without an "@" the text stays whole.
    authority = authority.fromLastOccurrenceOf ("@", false, false);
    // An IPv6 address has colons of its own, so it is cut after the bracket: "[::1]:8443" gives
    // "[::1]".
    if (authority.startsWithChar ('['))
        return authority.upToFirstOccurrenceOf ("]", true, false);
    return authority.upToFirstOccurrenceOf (":", false, false);
}

} // namespace vesk
