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

juce::String UpdateServiceConfig::getHost() const
{
    if (! baseUrl.startsWith ("https://"))
        return {};
    auto authority = baseUrl.substring (8).upToFirstOccurrenceOf ("/", false, false);
    authority = authority.fromLastOccurrenceOf ("@", false, false);
    if (authority.startsWithChar ('['))
        return authority.upToFirstOccurrenceOf ("]", true, false);
    return authority.upToFirstOccurrenceOf (":", false, false);
}

} // namespace vesk
