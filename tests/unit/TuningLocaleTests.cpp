/*
 * Checks that the Scala, keyboard mapping and AnaMark readers give the same numbers when the
 * process uses a decimal comma. The texts are read once in the C locale and once under
 * CommaLocale, which changes the locale of the whole process until it is destroyed. The two
 * results are then compared with each other and with computed values. Where no such locale can be
 * had, the test is skipped.
 */
#include "RelativeNear.h"

#include "tuning/AnaMarkReader.h"
#include "tuning/KeyboardMappingReader.h"
#include "tuning/ScalaScaleReader.h"

#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace vesk;

namespace
{
bool hasDecimalComma()
{
    return std::strcmp (std::localeconv()->decimal_point, ",") == 0;
}

// Sets a decimal-comma locale for the whole process, as a host may from its environment: an
// installed one, else one that localedef builds into a folder of the test's own (LOCPATH).
class CommaLocale
{
public:
    CommaLocale()
    {
        for (const char* name : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR" })
            if (std::setlocale (LC_ALL, name) != nullptr && hasDecimalComma())
                return;

        // Each early return from here on leaves the decimal point in place, so active() is false.
        const juce::File localedef ("/usr/bin/localedef");
        if (! localedef.existsAsFile() || ! juce::File ("/usr/share/i18n/locales/de_DE").existsAsFile())
            return;

        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vesk-locale", "");
        if (! folder.createDirectory())
            return;
        juce::ChildProcess build;
        const auto target = folder.getChildFile ("de_DE.UTF-8").getFullPathName();
        if (build.start (juce::StringArray { localedef.getFullPathName(), "-i", "de_DE", "-f", "UTF-8", target }))
            build.waitForProcessToFinish (120000);
        ::setenv ("LOCPATH", folder.getFullPathName().toRawUTF8(), 1);
        // LOCPATH has to be set before this call, as setlocale looks there for the new folder. Its
        // result also decides whether the build worked, since the exit code isn't read.
        if (std::setlocale (LC_ALL, "de_DE.UTF-8") == nullptr || ! hasDecimalComma())
            std::setlocale (LC_ALL, "C");
    }

    ~CommaLocale()
    {
        std::setlocale (LC_ALL, "C");
        ::unsetenv ("LOCPATH");
        // The folder is set only when a locale was to be built; with an installed one there is
        // nothing to delete.
        if (folder != juce::File())
            folder.deleteRecursively();
    }

    bool active() const { return hasDecimalComma(); }

private:
    juce::File folder;
};

// Each text holds fractions, which a locale-bound parser would cut at the point.
const char* const scl = "decimal test\n2\n701.955\n1200.0\n";
const char* const kbm = "0\n0\n127\n60\n69\n432.5\n0\n";
const char* const tun = "[Exact Tuning]\nbasefreq = 8.5\nnote 60 = 6000.5\n[Tuning]\nnote 61 = 6100.25\n";

struct Reads
{
    ScaleDefinition scale;
    KeyboardMapping mapping;
    TuningTable table = TuningTable::standard();
    bool ok = false;
};

Reads readAll()
{
    Reads r;
    // Stops at the first reader that fails, leaving the later parts at their defaults.
    r.ok = parseScalaScale (scl, r.scale) && parseKeyboardMapping (kbm, r.mapping) && parseAnaMarkTuning (tun, r.table);
    return r;
}
} // namespace

TEST (TuningLocale, DecimalCommaLocaleChangesNothing)
{
    std::setlocale (LC_ALL, "C");
    const auto plain = readAll();
    ASSERT_TRUE (plain.ok);

    CommaLocale locale;
    if (! locale.active())
        GTEST_SKIP() << "no decimal-comma locale is installed and localedef could not build one";

    // Under a decimal comma strtod stops at the point, which proves the locale is in force.
    ASSERT_EQ (std::strtod ("701.955", nullptr), 701.0) << "the locale does not affect strtod, so the test shows nothing";

    const auto comma = readAll();
    ASSERT_TRUE (comma.ok);
    ASSERT_EQ (comma.scale.ratios.size(), 2u);
    EXPECT_TRUE (relativeNear (comma.scale.ratios[0], std::pow (2.0, 701.955 / 1200.0)));
    EXPECT_EQ (comma.scale.ratios, plain.scale.ratios);
    EXPECT_EQ (comma.mapping.referenceFrequency, 432.5);
    // The basefreq of 8.5 applies to note 60 in its own section, giving about 272.08 Hz. Note 61
    // comes from the other section and counts from the standard 8.1758 Hz, giving about 277.22 Hz.
    EXPECT_TRUE (relativeNear (comma.table.frequencies[60], 8.5 * std::pow (2.0, 6000.5 / 1200.0)));
    EXPECT_TRUE (relativeNear (comma.table.frequencies[61], 8.175798915643707 * std::pow (2.0, 6100.25 / 1200.0)));
    EXPECT_EQ (std::memcmp (&comma.table, &plain.table, sizeof (TuningTable)), 0);
}
