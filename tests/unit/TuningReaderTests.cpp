/*
 * The parsers for tuning text are tested directly, with no processor involved: the line splitter
 * first, then the Scala, keyboard mapping and AnaMark readers. Most tests walk a table of short
 * texts and compare the parsed fields with values worked out by the small helpers at the top. A
 * reader returns whether it accepted the text. Scala and mapping results repeat that answer in
 * their valid field, whereas a refused AnaMark read must leave the caller's table untouched. Some
 * texts are read a second time with \r\n line ends and must give the same result.
 */
#include "RelativeNear.h"

#include "tuning/AnaMarkReader.h"
#include "tuning/KeyboardMappingReader.h"
#include "tuning/ScalaScaleReader.h"
#include "tuning/TextLines.h"

#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace vesk;

namespace
{
// Pitch of note 0 in 12-TET at 440 Hz, the zero point for AnaMark cents. For example, 6000 cents
// is five octaves up: 8.1758 * 32 = 261.63 Hz.
constexpr double note0 = 8.175798915643707;
// Turns cents into a frequency ratio: 1200 gives 2, 700 about 1.4983, and negative cents a ratio
// below 1.
double cents (double c) { return std::pow (2.0, c / 1200.0); }
// 12-TET pitch of a key, anchored at key 69 = 440 Hz, so key 81 gives 880.
double et (int n) { return 440.0 * std::pow (2.0, (n - 69) / 12.0); }

std::string withCrLf (const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        // Expects plain \n line ends; a text that already had \r\n would come out with \r\r\n.
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::string repeatLines (const std::string& line, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += line + "\n";
    return out;
}

// Upper- and lower-case x both mark an unmapped key, and the lines starting with ! must not be
// counted as data, even between the header and the keys.
const char* const fullKbm = "! a mapping\n12\n0\n127\n60\n69\n432.0\n12\n! keys\n0\n1\n2\n3\nx\n5\n6\n7\nX\n9\n10\n11\n";
} // namespace

TEST (SplitLines, LineEnds)
{
    using V = std::vector<std::string_view>;
    // An empty text still gives one empty line, just as a final \n leaves an empty line behind it.
    EXPECT_EQ (splitLines (""), V ({ "" }));
    EXPECT_EQ (splitLines ("a\n"), V ({ "a", "" }));
    EXPECT_EQ (splitLines ("a\r\nb"), V ({ "a", "b" }));
    // A \r is dropped only directly before a \n, and only one of them, so the first \r of \r\r\n
    // stays in the line.
    EXPECT_EQ (splitLines ("a\rb"), V ({ "a\rb" }));
    EXPECT_EQ (splitLines ("a\r\r\n\n"), V ({ "a\r", "", "" }));
}

TEST (ScalaReader, Cases)
{
    struct Case
    {
        const char* label;
        std::string text;
        bool ok;
        std::string name;
        // Expected pitches in file order, without the implied 1/1 of degree 0. An empty list does
        // not mean refusal, since a count of 0 is accepted.
        std::vector<double> ratios;
    };
    // A point makes a pitch cents, so 700.0 is a ratio of about 1.498 while 700 is the ratio 700.
    // The first line that is not a comment is the description, even when blank. Ratios have to be
    // finite and above 0: 1e7 cents would be 2 to the power 8333, far beyond a double, and -1e7
    // cents underflows to 0.
    const Case cases[] = {
        { "cents, ratio and whole number", "! c.scl\n!\nA test\n 3\n!\n 100.0\n 3/2 fifth\n 2\n", true, "A test",
          { cents (100.0), 1.5, 2.0 } },
        { "700.0 is cents, 700 a ratio", "x\n2\n700.0\n700\n", true, "x", { cents (700.0), 700.0 } },
        { "empty description line", "! c\n\n1\n2/1\n", true, "", { 2.0 } },
        { "count 0 is a scale with no ratios", "none\n0\n", true, "none", {} },
        { "labels after a space or tab, blank pitch lines skipped", "t\n3\n\n  \n3/2\tfifth\n-5.5 down\n 0.0\n", true, "t",
          { 1.5, cents (-5.5), 1.0 } },
        { "text after the count, lines after the last pitch", "t\n1 note\n5/4\ngarbage\n", true, "t", { 1.25 } },
        { "ratios kept in file order", "t\n3\n2/1\n5/4\n3/2\n", true, "t", { 2.0, 1.25, 1.5 } },
        { "only a description", "t\n", false, "", {} },
        { "negative count", "t\n-1\n", false, "", {} },
        { "count unreadable", "t\ntwelve\n", false, "", {} },
        { "count above 4096", "t\n4097\n" + repeatLines ("100.0", 4097), false, "", {} },
        { "fewer pitch lines than the count", "t\n3\n100.0\n200.0\n", false, "", {} },
        { "zero numerator", "t\n1\n0/1\n", false, "", {} },
        { "negative numerator", "t\n1\n-3/2\n", false, "", {} },
        { "zero denominator", "t\n1\n3/0\n", false, "", {} },
        { "zero whole number", "t\n1\n0\n", false, "", {} },
        { "no digits", "t\n1\nfifth\n", false, "", {} },
        { "cents that overflow the ratio", "t\n1\n1e7.\n", false, "", {} },
        { "cents that overflow the reader", "t\n1\n1e999.\n", false, "", {} },
        { "cents so low the ratio is 0", "t\n1\n-1e7.\n", false, "", {} },
    };

    for (const auto& c : cases)
        for (const auto& text : { c.text, withCrLf (c.text) })
        {
            SCOPED_TRACE (c.label);
            ScaleDefinition s;
            // A wrong verdict ends the test here, because the fields compared below mean something
            // only for an accepted text.
            ASSERT_EQ (parseScalaScale (text, s), c.ok);
            EXPECT_EQ (s.valid, c.ok);
            if (! c.ok)
                continue;
            EXPECT_EQ (s.name, c.name);
            // Must be fatal, as the loop below indexes the parsed ratios by the expected size.
            ASSERT_EQ (s.ratios.size(), c.ratios.size());
            for (std::size_t i = 0; i < c.ratios.size(); ++i)
                EXPECT_TRUE (relativeNear (s.ratios[i], c.ratios[i])) << i;
        }

    ScaleDefinition big;
    // 4096 is the largest count accepted; the table above refuses 4097 even though all its pitch
    // lines are present.
    EXPECT_TRUE (parseScalaScale ("t\n4096\n" + repeatLines ("100.0", 4096), big));
    EXPECT_EQ (big.ratios.size(), 4096u);
}

TEST (KeyboardMappingReader, FullMapping)
{
    for (const auto& text : { std::string (fullKbm), withCrLf (fullKbm) })
    {
        // A new object for each pass, so values from the \n pass cannot make the \r\n pass
        // succeed.
        KeyboardMapping m;
        ASSERT_TRUE (parseKeyboardMapping (text, m));
        EXPECT_TRUE (m.valid);
        EXPECT_EQ (m.mapSize, 12);
        EXPECT_EQ (m.firstNote, 0);
        EXPECT_EQ (m.lastNote, 127);
        EXPECT_EQ (m.middleNote, 60);
        EXPECT_EQ (m.referenceNote, 69);
        // Plain equality is enough because 432.0 is exact in binary.
        EXPECT_EQ (m.referenceFrequency, 432.0);
        EXPECT_EQ (m.octaveDegree, 12);
        // Unmapped keys are stored as -1 and keep their place, so the index stays the key's offset
        // within the map.
        EXPECT_EQ (m.keys, (std::vector<std::int32_t> { 0, 1, 2, 3, -1, 5, 6, 7, -1, 9, 10, 11 }));
    }
}

TEST (KeyboardMappingReader, Cases)
{
    // Numbers too large for 32 bits are expected to stop at this value instead of wrapping.
    constexpr auto big = std::numeric_limits<std::int32_t>::max();
    struct Case
    {
        const char* label;
        const char* text;
        bool ok;
        std::int32_t mapSize, firstNote, lastNote, octaveDegree;
        std::vector<std::int32_t> keys;
    };
    // Seven header lines are required, and an unreadable one refuses the text; key lines are
    // forgiving and turn into -1. Map size 200 becomes 128, notes -5 and -9 become 0, and a last
    // note of 50 under a first note of 70 is raised to 70. A negative map size becomes 0, which
    // also makes the key line after it irrelevant.
    const Case cases[] = {
        { "six data lines", "12\n0\n127\n60\n69\n440.0\n", false, 0, 0, 0, 0, {} },
        { "reference frequency 1.0", "0\n0\n127\n60\n69\n1.0\n0\n", false, 0, 0, 0, 0, {} },
        { "reference frequency unreadable", "0\n0\n127\n60\n69\nfast\n0\n", false, 0, 0, 0, 0, {} },
        { "reference frequency infinite", "0\n0\n127\n60\n69\ninf\n0\n", false, 0, 0, 0, 0, {} },
        { "reference frequency overflowing", "0\n0\n127\n60\n69\n1e999\n0\n", false, 0, 0, 0, 0, {} },
        { "header field unreadable", "12\nlow\n127\n60\n69\n440.0\n12\n", false, 0, 0, 0, 0, {} },
        { "map size without key lines: every key unmapped", "12\n0\n127\n60\n69\n440.0\n12\n", true, 12, 0, 127, 12,
          std::vector<std::int32_t> (12, -1) },
        { "clamps", "200\n-5\n-9\n60\n69\n440.0\n-3\n", true, 128, 0, 0, -3, std::vector<std::int32_t> (128, -1) },
        { "last note below first", "0\n70\n50\n60\n69\n440.0\n0\n", true, 0, 70, 70, 0, {} },
        { "negative map size is linear", "-4\n0\n127\n60\n69\n440.0\n0\n5\n", true, 0, 0, 127, 0, {} },
        { "key values bounded, bad ones unmapped", "4\n0\n127\n60\n69\n440.0\n99999999999\n99999999999\n-7\nseven\n! c\n\n2\n",
          true, 4, 0, 127, big, { big, -1, -1, 2 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        KeyboardMapping m;
        ASSERT_EQ (parseKeyboardMapping (c.text, m), c.ok);
        EXPECT_EQ (m.valid, c.ok);
        if (! c.ok)
            continue;
        EXPECT_EQ (m.mapSize, c.mapSize);
        EXPECT_EQ (m.firstNote, c.firstNote);
        EXPECT_EQ (m.lastNote, c.lastNote);
        EXPECT_EQ (m.octaveDegree, c.octaveDegree);
        EXPECT_EQ (m.keys, c.keys);
    }
}

TEST (AnaMarkReader, FixtureFile)
{
    const char* dataDir = VESK_TEST_DATA_DIR;
    const auto text = juce::File (dataDir).getChildFile ("just-c.tun").loadFileAsString().toStdString();
    // JUCE returns an empty string for a file it cannot read, so a missing fixture stops here with
    // a clear cause.
    ASSERT_FALSE (text.empty());

    for (const auto& t : { text, withCrLf (text) })
    {
        // Rebuilt for each line-end variant, so the second read cannot pass on the results of the
        // first.
        auto table = TuningTable::standard();
        ASSERT_TRUE (parseAnaMarkTuning (t, table));

        // [Tuning]: cents above note 0 of 440 Hz equal temperament.
        const std::pair<int, double> tuning[] = { { 60, 6000.0 }, { 62, 6203.910002 }, { 64, 6386.313714 }, { 65, 6498.044999 },
                                                  { 67, 6701.955001 }, { 69, 6884.358713 }, { 71, 7088.268715 },
                                                  // [Functional Tuning] with a plain number
                                                  { 70, 7017.596288 } };
        for (const auto& [note, c] : tuning)
            EXPECT_TRUE (relativeNear (table.frequencies[note], note0 * cents (c))) << note;

        // The file gives this fifth in cents rounded to six decimals, so it meets the pure 3/2
        // only within a stated tolerance.
        EXPECT_TRUE (relativeNear (table.frequencies[67], 261.6255653005986 * 1.5, 1.0e-8));
        EXPECT_TRUE (relativeNear (table.frequencies[72], 8.1757989156437073336 * 64.0)); // [Exact Tuning]
        // Formula lines are ignored: 61 keeps 12-TET, 69 its [Tuning] value.
        EXPECT_TRUE (relativeNear (table.frequencies[61], et (61)));
        // A sample of notes the expectations above leave out; they must keep their 12-TET pitch.
        for (int n : { 0, 59, 63, 73, 127 })
            EXPECT_TRUE (relativeNear (table.frequencies[n], et (n))) << n;

        EXPECT_TRUE (relativeNear (table.periodRatio, 2.0, 1.0e-8));
        EXPECT_EQ (table.stepsPerPeriod, 12);
        EXPECT_EQ (table.isStandard, 0);
        // This format has no unmapped keys, so even notes the file does not mention count as part
        // of the scale.
        for (int n = 0; n < 128; ++n)
            EXPECT_EQ (table.inScale[n], 1);
    }
}

TEST (AnaMarkReader, Cases)
{
    struct Case
    {
        const char* label;
        const char* text;
        std::vector<std::pair<int, double>> keys; // empty: refused
        // Matches note 72 over note 60, held between 1.1 and 4.0. With note 60 at 20 Hz and note
        // 72 at 523.25 Hz the quotient 26.2 becomes 4.0; with the two 100 cents apart, 1.059
        // becomes 1.1.
        double periodRatio = 2.0;
    };
    // Pitches are held between 8 and 22000 Hz: note 0 at -100 cents would be 7.72 Hz and becomes
    // 8. An exact note wins over a tuning note whichever section comes first. An unreadable value
    // counts as 0 cents, giving 8.1758 Hz, but an unusable base frequency is ignored and the
    // default stays.
    const Case cases[] = {
        { "only [Tuning]", "[Tuning]\nnote 69 = 6800\n", { { 69, note0 * cents (6800) }, { 68, et (68) }, { 70, et (70) } } },
        { "exact notes use the base, tuning notes 8.1758 Hz",
          "[Exact Tuning]\nBaseFreq = 10\nnote 60 = 1200\n[Tuning]\nnote 61 = 6100\n",
          { { 60, 20.0 }, { 61, note0 * cents (6100) } }, 4.0 },
        { "exact wins over tuning", "[Tuning]\nnote 60 = 100\n[Exact Tuning]\nnote 60 = 6000\n", { { 60, note0 * 32.0 } } },
        { "base 0.05 ignored", "[Exact Tuning]\nbasefreq = 0.05\nnote 60 = 6000\n", { { 60, note0 * 32.0 } } },
        { "infinite base ignored", "[Exact Tuning]\nbasefreq = inf\nnote 60 = 6000\n", { { 60, note0 * 32.0 } } },
        { "names and keys lower-cased", "[EXACT TUNING]\nNote 60 = 6000\n[ tuning ]\nNOTE 61 = 6100\n",
          { { 60, note0 * 32.0 }, { 61, note0 * cents (6100) } } },
        { "marks before the value skipped", "[Tuning]\nnote 60 = #>=6000\n", { { 60, note0 * 32.0 } } },
        { "unreadable values read as 0 cents", "[Tuning]\nnote 60 = soft\nnote 62 = 1e999\n", { { 60, note0 }, { 62, note0 } }, 4.0 },
        { "limits", "[Tuning]\nnote 0 = -100\nnote 127 = 20000\n[Exact Tuning]\nnote 126 = 99999\nnote 1 = -99999\n",
          { { 0, 8.0 }, { 127, 22000.0 }, { 126, 22000.0 }, { 1, 8.0 } } },
        { "later lines replace earlier ones", "[Tuning]\nnote 60 = 100\nnote 60 = 6000\n", { { 60, note0 * 32.0 } } },
        { "period clamped to 1.1", "[Tuning]\nnote 60 = 6000\nnote 72 = 6100\n", { { 72, note0 * cents (6100) } }, 1.1 },
        { "functional formula ignored, plain number counted",
          "[Tuning]\nnote 60 = 6000\n[Functional Tuning]\nnote 60 = \"#>-1 % 100\"\nnote 61 = #=0 % 6100\nnote 62 = 6200.5\n",
          { { 60, note0 * 32.0 }, { 61, et (61) }, { 62, note0 * cents (6200.5) } } },
        { "only formulas: refused", "[Functional Tuning]\nnote 60 = \"#>-1 % 100\"\n", {} },
        { "no note lines: refused", "; nothing\n[Tuning]\nbasefreq = 10\n[Info]\nnote 60 = 6000\n", {} },
        { "notes outside 0..127 and before a section", "note 60 = 6000\n[Tuning]\nnote 128 = 10\nnote -1 = 10\n", {} },
        { "a header without ] keeps the section", "[Info]\n[Tuning\nnote 60 = 6000\n", {} },
        { "lines without = ignored", "[Tuning]\nnote 60 6000\n", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        TuningTable table = TuningTable::standard();
        table.frequencies[5] = 123.0; // a mark that only a read overwrites
        // Copied after the mark is set, so a refused read that reset the table to 12-TET would
        // differ from it.
        const auto before = table;
        const bool ok = parseAnaMarkTuning (c.text, table);
        ASSERT_EQ (ok, ! c.keys.empty());
        if (! ok)
        {
            // Compares the bytes of the whole table, so a change to any field is noticed and not
            // just one to a pitch.
            EXPECT_EQ (std::memcmp (&before, &table, sizeof (table)), 0) << "a refused read touched the table";
            continue;
        }
        for (const auto& [note, hz] : c.keys)
            EXPECT_TRUE (relativeNear (table.frequencies[note], hz)) << note;
        EXPECT_TRUE (relativeNear (table.frequencies[5], et (5))) << "the read starts from 12-TET";
        EXPECT_TRUE (relativeNear (table.periodRatio, c.periodRatio));
        EXPECT_EQ (table.isStandard, 0);
    }
}
