/*
 * A real Scala scale and keyboard mapping are loaded through the processor, and its published
 * table is compared key by key with pitches worked out independently. The helpers parse the files
 * a second time in a deliberately simple way and share no code with the readers under test. The
 * scale is loaded alone first, then the mapping on top of it, so the second block depends on the
 * first. Without the installed files the test is skipped.
 */
#include "RelativeNear.h"
#include "TuningProcessorTest.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

using namespace vesk;

// The Scala scale and keyboard mapping that Debian's yoshimi-data ships, checked against
// frequencies computed here straight from the file text.
namespace
{
const juce::File examples ("/usr/share/yoshimi/examples");

// Strips a trailing \r and leading blanks, and drops lines whose first visible character is an
// exclamation mark. Blank lines come back as empty strings only with keepBlank, which a Scala file
// needs because its description may be blank yet still takes a place.
std::vector<std::string> meaningfulLines (const juce::File& file, bool keepBlank)
{
    std::ifstream in (file.getFullPathName().toStdString());
    std::vector<std::string> lines;
    for (std::string line; std::getline (in, line);)
    {
        if (! line.empty() && line.back() == '\r')
            line.pop_back();
        const auto first = line.find_first_not_of (" \t");
        if (first == std::string::npos ? keepBlank : line[first] != '!')
            lines.push_back (first == std::string::npos ? std::string() : line.substr (first));
    }
    return lines;
}

double parseCents (const std::string& token)
{
    std::istringstream s (token);
    // The classic locale fixes the point as decimal separator, whatever locale the process runs
    // in.
    s.imbue (std::locale::classic());
    double c = 0.0;
    s >> c;
    return c;
}

// The scale's ratios: cents where a "." is, else a/b.
std::vector<double> scaleRatios (const juce::File& file)
{
    const auto lines = meaningfulLines (file, true);
    const int count = std::stoi (lines.at (1));
    std::vector<double> ratios;
    // Index 0 is the description and 1 the count, so pitches start at 2 and stop once the count is
    // reached.
    for (std::size_t i = 2; i < lines.size() && (int) ratios.size() < count; ++i)
    {
        if (lines[i].empty())
            continue;
        // Cuts off a label after the pitch; with no blank in the line the whole line is taken.
        const auto token = lines[i].substr (0, lines[i].find_first_of (" \t"));
        const auto slash = token.find ('/');
        if (token.find ('.') != std::string::npos)
            ratios.push_back (std::pow (2.0, parseCents (token) / 1200.0));
        else
            ratios.push_back (std::stod (token.substr (0, slash)) / std::stod (token.substr (slash + 1)));
    }
    return ratios;
}

struct Mapping
{
    // Middle is the key that plays map entry 0, and octave is the scale degree at which the map
    // repeats.
    int size, first, last, middle, referenceKey, octave;
    double referenceHz;
    std::vector<int> keys;
};

Mapping mapping (const juce::File& file)
{
    const auto lines = meaningfulLines (file, false);
    // In the file the frequency comes before the octave degree, but the struct holds it after,
    // hence index 6 ahead of 5.
    Mapping m { std::stoi (lines[0]), std::stoi (lines[1]), std::stoi (lines[2]), std::stoi (lines[3]),
                std::stoi (lines[4]), std::stoi (lines[6]), parseCents (lines[5]), {} };
    for (std::size_t i = 7; i < lines.size() && (int) m.keys.size() < m.size; ++i)
        m.keys.push_back (lines[i][0] == 'x' ? -1 : std::stoi (lines[i]));
    // Entries the file leaves out count as unmapped, and the map always has its full size for the
    // lookups below.
    m.keys.resize ((std::size_t) m.size, -1);
    return m;
}

// Rounds towards minus infinity for a positive b, where plain division rounds towards zero. For
// example, -1 over 12 gives -1 and -13 gives -2, so the key just below the middle lands on degree
// 11 one period down.
int floorDiv (int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
} // namespace

using RealTuningFiles = TuningProcessorTest;

TEST_F (RealTuningFiles, ScaleWithAndWithoutItsKeyboardMapping)
{
    const auto scl = examples.getChildFile ("Microtonal Tuning Demo.scl");
    const auto kbm = examples.getChildFile ("Microtonal Keymap Demo.kbm");
    if (! scl.existsAsFile() || ! kbm.existsAsFile())
        GTEST_SKIP() << "Debian's yoshimi-data is not installed (scripts/setup.sh installs it)";

    const auto ratios = scaleRatios (scl);
    ASSERT_EQ (ratios.size(), 12u);
    // Degree 0 is the implied 1/1 that the file does not list, so degree n is found at index n -
    // 1.
    const auto ratioOf = [&] (int degree) { return degree == 0 ? 1.0 : ratios[(std::size_t) degree - 1]; };

    {
        SCOPED_TRACE ("the scale alone, root C at A4 = 440 Hz");
        ASSERT_TRUE (processor->loadTuningFile (scl));
        EXPECT_EQ (processor->getCustomData().scaleName.get(), "Microtonal Tuning Demo");
        const auto& t = published();
        const double root = 440.0 / ratios[8]; // key 69 is degree 9 above C4
        for (int k = 0; k < 128; ++k)
        {
            const int h = k - 60;
            // For key 59, h is -1: one period down from the root, then up by the ratio of degree
            // 11.
            const double f = root * std::pow (ratios[11], floorDiv (h, 12)) * ratioOf (h - 12 * floorDiv (h, 12));
            ASSERT_TRUE (relativeNear (t.frequencies[k], std::clamp (f, 8.0, 22000.0))) << "key " << k;
        }
    }
    {
        SCOPED_TRACE ("with the mapping, at the A4 references 440 and 450 Hz");
        ASSERT_TRUE (processor->loadTuningFile (kbm));
        const auto m = mapping (kbm);
        // The formula below uses ratios[11] as the map's period, which holds only if the map
        // repeats at degree 12.
        ASSERT_EQ (m.octave, 12);
        for (double a4 : { 440.0, 450.0 })
        {
            setPlain ("tuningRefHz", (float) a4);
            processor->rebuildTuning();
            const auto& t = published();
            const int refOffset = m.referenceKey - m.middle;
            const int refDegree = m.keys[(std::size_t) (refOffset - m.size * floorDiv (refOffset, m.size))];
            // The A4 setting scales the mapping's own reference: 432 Hz at A4 = 450 becomes 432 *
            // 450 / 440 = 441.82 Hz. Dividing by the reference key's ratio leads back to the
            // middle key.
            const double root = m.referenceHz * a4 / 440.0 / ratioOf (refDegree);
            for (int k = 0; k < 128; ++k)
            {
                const int h = k - m.middle;
                const int degree = m.keys[(std::size_t) (h - m.size * floorDiv (h, m.size))];
                if (k < m.first || k > m.last || degree < 0)
                {
                    ASSERT_EQ (t.inScale[k], 0) << "key " << k;
                    continue;
                }
                const double f = root * std::pow (ratios[11], floorDiv (h, m.size)) * ratioOf (degree);
                ASSERT_EQ (t.inScale[k], 1) << "key " << k;
                ASSERT_TRUE (relativeNear (t.frequencies[k], std::clamp (f, 8.0, 22000.0))) << "key " << k;
            }
            // Uses the literal 432 instead of the parsed value, so a misread mapping in the
            // helpers cannot hide an error.
            EXPECT_TRUE (relativeNear (t.frequencies[69], 432.0 * a4 / 440.0));
        }
    }
}
