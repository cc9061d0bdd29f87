// The start of the programs that drive the bundle's views through the plain host: a real X display
// (a private Xvfb when none is set) and the bundle's module, entered once for the whole run.
#include <gtest/gtest.h>

#include "HeadlessDisplay.h"
#include "PlainViewHost.h"

#include <iostream>

namespace vesktest::plainhost
{
Module& bundleModule()
{
    static Module m;
    return m;
}
} // namespace vesktest::plainhost

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    vesktools::HeadlessDisplay display;
    std::string error;
    if (! display.open (error))
    {
        std::cerr << "the plain host's view tests need an X display: " << error << "\n";
        return 1;
    }
    if (! vesktest::plainhost::bundleModule().open (VESK_BUNDLE_PATH, error))
    {
        std::cerr << "cannot load " << VESK_BUNDLE_PATH << ": " << error << "\n";
        return 1;
    }
    return RUN_ALL_TESTS();
}
