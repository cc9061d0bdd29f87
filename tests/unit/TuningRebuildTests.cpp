/*
 * A rebuild turns the current parameters and stored custom texts into a published table and a
 * deviation report, and both are checked here. Tests set parameters or texts directly, call
 * rebuildTuning and then read the table, the report and the values it was built for. Because a
 * text or parameter stays in force until it is set again, later steps in a test build on earlier
 * ones unless they restore it. The report's range steps are also tested on their own, without a
 * processor.
 */
#include "RelativeNear.h"
#include "TuningProcessorTest.h"

#include "tuning/ScaleReport.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using namespace vesk;

namespace
{
double et (int n, double ref = 440.0) { return ref * std::pow (2.0, (n - 69) / 12.0); }

// The separators and the range sign are not ASCII, so those pieces go through fromUTF8; the rest
// can be appended directly.
juce::String caption (const char* steps, int range)
{
    return juce::String::fromUTF8 ("SCALE DEVIATION VS 12-TET  \xc2\xb7  ") + steps
         + juce::String::fromUTF8 ("  \xc2\xb7  RANGE \xc2\xb1") + juce::String (range) + "c";
}

// Divides 1200 cents into equal steps, so 60 notes give 20, 40 and so on up to 1200.
// std::to_string prints doubles with decimals, which makes the reader take each pitch as cents and
// not as a ratio.
std::string centsScale (int notes)
{
    std::string text = "many\n" + std::to_string (notes) + "\n";
    for (int i = 1; i <= notes; ++i)
        text += std::to_string (1200.0 * i / notes) + "\n";
    return text;
}

// Sends each key to its own degree, so the pitches stay those of 12-TET and only the presence of a
// mapping is tested.
const char* const identityKbm = "12\n0\n127\n60\n69\n440.0\n12\n0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n";
const char* const pelogScl = "pelog\n7\n120.0\n270.0\n540.0\n670.0\n785.0\n955.0\n1200.0\n";
} // namespace

using TuningRebuild = TuningProcessorTest;

TEST_F (TuningRebuild, DefaultsGiveTheDefaultTableAndReport)
{
    EXPECT_EQ (changes(), 2); // 1 at construction, raised by the constructor's rebuild
    const auto standard = TuningTable::standard();
    // Compares every byte, so the default table must be the standard one itself and not one
    // computed to nearly the same pitches.
    EXPECT_EQ (std::memcmp (&published(), &standard, sizeof (TuningTable)), 0);

    const auto shown = report();
    ASSERT_EQ (shown.rows.size(), 12u);
    const char* names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    for (int m = 0; m < 12; ++m)
    {
        const auto& row = shown.rows[(size_t) m];
        EXPECT_EQ (row.note, 60 + m);
        EXPECT_EQ (row.label, names[m]);
        EXPECT_EQ (row.inScale, 1);
        EXPECT_EQ (row.centsDeviation, 0.0f);
    }
    EXPECT_EQ (shown.rootRow, 0);
    EXPECT_EQ (shown.steps, 12);
    // A flat chart still gets the smallest range, not a range of 0.
    EXPECT_EQ (shown.range, 50.0f);
    EXPECT_EQ (shown.text, caption ("12 STEPS / PERIOD", 50));
    EXPECT_EQ (builtFor().scale, 0);
    EXPECT_EQ (builtFor().root, 0);
    EXPECT_EQ (builtFor().refHz, 440.0f);
}

TEST_F (TuningRebuild, FastPathOnlyNear440WithoutMapping)
{
    setLive (ParamIndex::tuningRefHz, 440.04f);
    processor->rebuildTuning();
    EXPECT_EQ (published().isStandard, 1);
    // Within 0.05 Hz of 440 the ready-made table is used as it is, so A4 stays at exactly 440 and
    // not 440.04.
    EXPECT_EQ (published().frequencies[69], TuningTable::standard().frequencies[69]);

    setLive (ParamIndex::tuningRefHz, 440.1f);
    processor->rebuildTuning();
    EXPECT_EQ (published().isStandard, 0);
    // The parameter is a float, and 440.1f widened to double is about 440.100006, so the expected
    // value must go through float as well.
    EXPECT_TRUE (relativeNear (published().frequencies[69], (double) 440.1f));

    setLive (ParamIndex::tuningRefHz, 440.0f);
    processor->getCustomData().kbmText.set (identityKbm);
    processor->rebuildTuning();
    EXPECT_EQ (published().isStandard, 0) << "a loaded mapping turns the fast path off";
    EXPECT_TRUE (relativeNear (published().frequencies[60], et (60)));
}

TEST_F (TuningRebuild, RootAndReferenceReachTheTable)
{
    setPlain ("tuningScale", 2.0f); // just intonation
    setPlain ("tuningRoot", 2.0f);  // D
    setLive (ParamIndex::tuningRefHz, 415.0f);
    processor->rebuildTuning();
    const auto& t = published();
    EXPECT_TRUE (relativeNear (t.frequencies[69], 415.0));
    // A is a just fifth (3/2) above the root D and is fixed at 415 Hz, so D is 415 * 2/3 = 276.67
    // Hz. E, 9/8 above D, is then 311.25 Hz.
    EXPECT_TRUE (relativeNear (t.frequencies[62], 415.0 * 2.0 / 3.0));
    EXPECT_TRUE (relativeNear (t.frequencies[64], 415.0 * 2.0 / 3.0 * 9.0 / 8.0));
    const auto shown = report();
    EXPECT_EQ (shown.rootRow, 2);
    EXPECT_EQ (builtFor().root, 2);
    EXPECT_EQ (builtFor().scale, 2);
    // Rows are charted against 12-TET at the same reference: F# is the just third above D.
    EXPECT_NEAR (shown.rows[6].centsDeviation, 1200.0 * std::log2 (5.0 / 6.0) + 300.0, 1.0e-3);
    // E is 2/3 * 9/8 = 3/4 of A4, or -498.04 cents, where 12-TET has -500, so the row shows about
    // +1.96.
    EXPECT_NEAR (shown.rows[4].centsDeviation, 1200.0 * std::log2 (0.75) + 500.0, 1.0e-3);
}

TEST_F (TuningRebuild, The432ChoiceIsChartedAgainst440)
{
    setPlain ("tuningScale", 1.0f);
    processor->rebuildTuning();
    EXPECT_TRUE (relativeNear (published().frequencies[69], 432.0));
    const auto shown = report();
    // The reference parameter is still 440 here, so each row shows the whole shift of about -31.77
    // cents. Charting against 432 would give a flat line.
    for (const auto& row : shown.rows)
        EXPECT_NEAR (row.centsDeviation, 1200.0 * std::log2 (432.0 / 440.0), 1.0e-3);
    EXPECT_EQ (shown.range, 50.0f);
}

TEST_F (TuningRebuild, CustomSources)
{
    setPlain ("tuningScale", 16.0f);

    {
        SCOPED_TRACE ("no texts: plain equal temperament, standard only at 440 Hz");
        processor->rebuildTuning();
        EXPECT_EQ (published().isStandard, 1);
        setLive (ParamIndex::tuningRefHz, 450.0f);
        processor->rebuildTuning();
        EXPECT_EQ (published().isStandard, 0);
        EXPECT_TRUE (relativeNear (published().frequencies[81], 900.0));
        // Put back because the next block expects the standard table, which needs 440 Hz.
        setLive (ParamIndex::tuningRefHz, 440.0f);
    }
    {
        SCOPED_TRACE ("an unreadable Scala text falls back and stays stored");
        processor->getCustomData().sclText.set ("broken\n3\n100.0\n");
        processor->rebuildTuning();
        EXPECT_EQ (published().isStandard, 1);
        // Falling back affects only the table; the user's text must not be erased by a rebuild
        // that cannot read it.
        EXPECT_EQ (processor->getCustomData().sclText.get(), "broken\n3\n100.0\n");
    }
    {
        SCOPED_TRACE ("a Scala text with the root");
        processor->getCustomData().sclText.set (pelogScl);
        setPlain ("tuningRoot", 4.0f);
        processor->rebuildTuning();
        // With root E, key 64 is degree 0 and key 69 is degree 5, the 785.0 cents line. A4 holds
        // 440 Hz, so the root lies 785 cents below it.
        EXPECT_TRUE (relativeNear (published().frequencies[64], 440.0 / std::pow (2.0, 785.0 / 1200.0)));
        EXPECT_EQ (published().stepsPerPeriod, 7);
        setPlain ("tuningRoot", 0.0f);
    }
    {
        SCOPED_TRACE ("the AnaMark text wins over the Scala text and is scaled by the reference");
        // The Scala text from the block before is still stored, which is what makes this a test of
        // precedence.
        processor->getCustomData().tunText.set ("[Tuning]\nnote 60 = 6000\n");
        setLive (ParamIndex::tuningRefHz, 450.0f);
        processor->rebuildTuning();
        const double note60 = 8.175798915643707 * 32.0;
        EXPECT_TRUE (relativeNear (published().frequencies[60], note60 * 450.0 / 440.0));
        EXPECT_TRUE (relativeNear (published().frequencies[69], 450.0));
        EXPECT_EQ (published().stepsPerPeriod, 12);
    }
    {
        SCOPED_TRACE ("restored texts over 1 MiB count as empty");
        setLive (ParamIndex::tuningRefHz, 440.0f);
        // The AnaMark text has to go first, or it would win and the oversized Scala text would
        // never be considered.
        processor->getCustomData().tunText.set ({});
        processor->getCustomData().sclText.set (oversizeTuningText (pelogScl));
        processor->rebuildTuning();
        EXPECT_EQ (published().isStandard, 1);
        EXPECT_EQ (published().stepsPerPeriod, 12);
    }
}

TEST_F (TuningRebuild, NonFiniteParametersCountAsDefaults)
{
    setLive (ParamIndex::tuningRefHz, std::numeric_limits<float>::quiet_NaN());
    // Infinity must give the default scale 0 and not be clamped to the highest one.
    setLive (ParamIndex::tuningScale, std::numeric_limits<float>::infinity());
    processor->rebuildTuning();
    EXPECT_EQ (published().isStandard, 1);
    EXPECT_TRUE (published().allFrequenciesFinite());
    EXPECT_EQ (builtFor().refHz, 440.0f);
    EXPECT_EQ (builtFor().scale, 0);
}

TEST_F (TuningRebuild, ReportLayouts)
{
    struct Case
    {
        const char* label;
        float scale, root;
        const char* scl;
        const char* kbm;
        std::size_t rows;
        int firstKey;
        const char* stepsText;
    };
    // Kept in a variable because the cases hold only its c_str() pointer, which must stay valid
    // through the loop.
    const auto sixty = centsScale (60);
    // A report with other than 12 rows starts at key 60 plus the root, or at the mapping's middle
    // note, where the root no longer matters. Rows stop at 53. Start keys near the ends are moved:
    // middle note 5 starts at 12, and 90 with 53 rows starts at 74, so the last row is key 126.
    const Case cases[] = {
        { "Pelog, root D", 9, 2, "", "", 7, 62, "7 STEPS / PERIOD" },
        { "Carlos Alpha, root E", 12, 4, "", "", 16, 64, "16 CONSECUTIVE KEYS (STEP SCALE)" },
        { "Bohlen-Pierce, root B", 11, 11, "", "", 13, 71, "13 STEPS / PERIOD" },
        { "12 rows start at C whatever the root", 0, 7, "", "", 12, 60, "12 STEPS / PERIOD" },
        { "60-note Scala scale", 16, 0, sixty.c_str(), "", 53, 60, "60 STEPS (TOP 53 SHOWN)" },
        { "Custom with a mapping: its middle note", 16, 3, pelogScl, "0\n0\n127\n100\n69\n440.0\n0\n", 7, 100, "7 STEPS / PERIOD" },
        { "Custom with a mapping: a low middle note", 16, 3, pelogScl, "0\n0\n127\n5\n69\n440.0\n0\n", 7, 12, "7 STEPS / PERIOD" },
        { "Custom with a mapping: a high middle note", 16, 3, sixty.c_str(), "0\n0\n127\n90\n69\n440.0\n0\n", 53, 74,
          "60 STEPS (TOP 53 SHOWN)" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // Both texts and both parameters are set in each pass, so nothing carries over from the
        // case before.
        processor->getCustomData().sclText.set (c.scl);
        processor->getCustomData().kbmText.set (c.kbm);
        setPlain ("tuningScale", c.scale);
        setPlain ("tuningRoot", c.root);
        processor->rebuildTuning();
        const auto shown = report();
        ASSERT_EQ (shown.rows.size(), c.rows);
        EXPECT_EQ (shown.rows.front().note, c.firstKey);
        // In the 12-row layout the root is a row counted from C; in the others the first row is
        // the root itself.
        EXPECT_EQ (shown.rootRow, c.rows == 12 ? (int) c.root : 0);
        for (std::size_t m = 0; m < c.rows; ++m)
        {
            const auto& row = shown.rows[m];
            EXPECT_EQ (row.inScale, published().inScale[row.note]);
            if (c.rows != 12)
            {
                // Note names fit only the 12-row layout, so other rows carry their row number.
                EXPECT_EQ (row.label, juce::String ((int) m));
            }
        }
        // The two spaces on each side force a match of the whole field; without them 7 STEPS would
        // also be found in 17 STEPS.
        EXPECT_TRUE (shown.text.contains (juce::String ("  ") + c.stepsText + "  ")) << shown.text;
    }
}

TEST (ScaleReport, RangeSteps)
{
    // Up to 750 a range is used only to 96 percent: 48 fits 50, but 48.5 needs 100, and 721 goes
    // past 750 to 1200. From 1200 on there is no such margin and ranges grow by 200, so 1200 fits
    // exactly and 1201 needs 1400.
    const std::pair<float, float> cases[] = { { 0, 50 },     { 48, 50 },     { 48.5f, 100 }, { 96, 100 },  { 150, 200 },
                                              { 192, 200 },  { 300, 350 },   { 336, 350 },   { 480, 500 }, { 700, 750 },
                                              { 720, 750 },  { 721, 1200 },  { 1200, 1200 }, { 1201, 1400 }, { 1250, 1400 },
                                              { 2000, 2000 }, { 2001, 2200 } };
    for (const auto& [maxAbs, range] : cases)
        EXPECT_EQ (scaleReportRangeFor (maxAbs), range) << maxAbs;

    // A key 1250 cents above its 12-TET pitch gives the range 1400 and says so.
    auto t = TuningTable::standard();
    // Rows start at key 60, so raising key 61 shows up in row 1.
    t.frequencies[61] *= std::pow (2.0, 1250.0 / 1200.0);
    const auto report = buildScaleReport (t, 0, 440.0, 0, nullptr);
    EXPECT_NEAR (report.rows[1].centsDeviation, 1250.0f, 1.0e-3f);
    EXPECT_EQ (report.range, 1400.0f);
    EXPECT_TRUE (report.text.endsWith (juce::String::fromUTF8 ("RANGE \xc2\xb1") + "1400c"));
}

TEST_F (TuningRebuild, EveryRebuildPublishesOnce)
{
    const int before = changes();
    processor->rebuildTuning();
    processor->rebuildTuning();
    // Nothing changed between the two calls, yet both publish; skipping unchanged settings is left
    // to refreshTuningIfChanged.
    EXPECT_EQ (changes(), before + 2);
}
