/*
 * Has the host describe the built bundle and expects no error.
 */
#include "HostSession.h"
#include <gtest/gtest.h>
TEST (HostSmoke, Loads)
{
    veskhost::PluginHost host (juce::File (VESK_BUNDLE_PATH));
    juce::String error;
    auto desc = host.describe (error);
    EXPECT_TRUE (error.isEmpty()) << error;
}
