#pragma once

namespace vesk
{

// One link of the INFO page as the build sets it. An empty url means the link is not set.
struct InfoLinkSettings
{
    const char* text;
    const char* url;
};

// Website, social profile and community chat, in the page's order.
extern const InfoLinkSettings infoLinkSettings[3];

} // namespace vesk
