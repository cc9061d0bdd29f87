/*
 * Tuning files are followed from disk to the published table, and the naming, refreshing and
 * resetting of a tuning are checked as well. A test writes a file into its own temporary folder,
 * hands it to loadTuningFile and then compares several places that must agree: the stored texts,
 * the raw parameter values, the published table and the copy in the parameter state. A change
 * counter tells whether a step rebuilt anything, so tests note its value before acting and compare
 * differences. After a bare parameter change they ask for a refresh, or pump the message loop,
 * before expecting a new report.
 */
#include "MessagePump.h"
#include "RelativeNear.h"
#include "TuningProcessorTest.h"

#include <sys/stat.h>

#include <cmath>
#include <string>
#include <thread>

using namespace vesk;

namespace
{
// A description, a count and seven pitches in cents. The last pitch, 1200.0, is the period, so a
// table built from this text reports 7 steps per period.
const char* const pelogScl = "pelog\n7\n120.0\n270.0\n540.0\n670.0\n785.0\n955.0\n1200.0\n";
const char* const utf8Mark = "\xef\xbb\xbf";
// Maps 12 keys from middle key 60, with key 69 at 440 Hz. The x sits at offset 4, so key 64 is
// left without a pitch.
const char* const holeKbm = "12\n0\n127\n60\n69\n440.0\n12\n0\n1\n2\n3\nx\n5\n6\n7\n8\n9\n10\n11\n";
} // namespace

class TuningOperations : public TuningProcessorTest
{
protected:
    // gtest builds a new fixture for each test, so each test picks a folder name that does not
    // exist yet and cannot meet files left by another.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vesk-tuning", "");

    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    // The line end is passed explicitly because JUCE would otherwise write \r\n, and the tests
    // compare the stored text with the \n literals.
    juce::File write (const juce::String& name, const juce::String& text)
    {
        auto f = folder.getChildFile (name);
        f.replaceWithText (text, false, false, "\n");
        return f;
    }

    // Takes a byte count and converts nothing, so a lone byte-order mark reaches the disk exactly
    // as given.
    juce::File writeBytes (const juce::String& name, const char* bytes, size_t size)
    {
        auto f = folder.getChildFile (name);
        f.replaceWithData (bytes, size);
        return f;
    }

    float live (int index) const { return processor->getRawValue (index)->load(); }
};

TEST_F (TuningOperations, ScalaFileBecomesTheCustomScale)
{
    const int before = changes();
    // The upper-case extension must be accepted, and the name is the file name without it.
    ASSERT_TRUE (processor->loadTuningFile (write ("My Scale.SCL", pelogScl)));
    EXPECT_EQ (processor->getCustomData().sclText.get(), pelogScl);
    EXPECT_EQ (processor->getCustomData().scaleName.get(), "My Scale");
    EXPECT_EQ (live (ParamIndex::tuningScale), 16.0f);
    EXPECT_EQ (processor->getTuningDisplayName(), "My Scale");
    // One load alters the text, the name and the scale parameter, yet it must publish only once.
    EXPECT_EQ (changes(), before + 1);
    EXPECT_EQ (published().stepsPerPeriod, 7);
    EXPECT_EQ (processor->getParameterState().state.getProperty ("customSclText").toString(), pelogScl);
}

TEST_F (TuningOperations, MappingRetunesABuiltInScale)
{
    setPlain ("tuningScale", 5.0f);
    ASSERT_TRUE (processor->loadTuningFile (write ("holes.kbm", holeKbm)));
    EXPECT_EQ (processor->getCustomData().kbmText.get(), holeKbm);
    // A mapping brings no scale of its own, so the selected scale stays and no scale name is
    // stored.
    EXPECT_EQ (live (ParamIndex::tuningScale), 5.0f);
    EXPECT_TRUE (processor->getCustomData().scaleName.get().isEmpty());
    EXPECT_EQ (processor->getTuningDisplayName(), "19-EDO +KBM");
    EXPECT_EQ (published().inScale[64], 0);
    // The 12 comes from the mapping; 19-EDO by itself has 19 steps.
    EXPECT_EQ (published().stepsPerPeriod, 12);
    // Key 69 is degree 9 of the mapping, 9 steps of 19-EDO above the middle key.
    EXPECT_TRUE (relativeNear (published().frequencies[60], 440.0 / std::pow (2.0, 9.0 / 19.0)));
}

TEST_F (TuningOperations, ScalaAfterAnaMarkClearsTheAnaMarkText)
{
    ASSERT_TRUE (processor->loadTuningFile (write ("first.tun", "[Tuning]\nnote 60 = 6000\n")));
    EXPECT_EQ (processor->getCustomData().scaleName.get(), "first");
    EXPECT_TRUE (processor->getCustomData().sclText.get().isEmpty());
    // An AnaMark text takes precedence over a Scala text in a rebuild, so leaving the old one
    // stored would hide the new scale.
    ASSERT_TRUE (processor->loadTuningFile (write ("second.scl", pelogScl)));
    EXPECT_TRUE (processor->getCustomData().tunText.get().isEmpty());
    EXPECT_EQ (processor->getCustomData().scaleName.get(), "second");
    EXPECT_EQ (published().stepsPerPeriod, 7);
}

TEST_F (TuningOperations, RefusedFilesChangeNothing)
{
    // Both texts are loaded first, so a refusal that cleared or replaced either of them would
    // show.
    ASSERT_TRUE (processor->loadTuningFile (write ("kept.scl", pelogScl)));
    ASSERT_TRUE (processor->loadTuningFile (write ("kept.kbm", holeKbm)));

    ASSERT_TRUE (folder.getChildFile ("folder.scl").createDirectory());
    const auto fifo = folder.getChildFile ("pipe.scl");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    // Several entries fail whatever their text says: a missing file, a directory, a wrong or
    // absent extension. Others fail on content: broken.scl promises 3 pitches and has 1, and
    // broken.kbm stops after 3 of its 7 header lines. big.scl is one character over the size
    // limit.
    const juce::File refused[] = {
        write ("empty.scl", ""),
        folder.getChildFile ("missing.scl"),
        folder.getChildFile ("folder.scl"),
        write ("notes.txt", pelogScl),
        write ("noextension", pelogScl),
        write ("broken.scl", "broken\n3\n100.0\n"),
        write ("broken.tun", "[Tuning]\nnothing here\n"),
        write ("broken.kbm", "12\n0\n127\n"),
        write ("big.scl", oversizeTuningText (pelogScl)),
        fifo, // a FIFO would block the read
        // nothing but a UTF-8 byte-order mark: no text at all
        writeBytes ("mark.scl", utf8Mark, 3),
        writeBytes ("mark.kbm", utf8Mark, 3),
        writeBytes ("mark.tun", utf8Mark, 3),
    };

    // Taken after the two good loads, which raise the counter themselves.
    const int before = changes();
    for (const auto& f : refused)
    {
        EXPECT_FALSE (processor->loadTuningFile (f)) << f.getFileName();
        EXPECT_EQ (changes(), before) << f.getFileName();
        EXPECT_EQ (processor->getCustomData().sclText.get(), pelogScl);
        EXPECT_EQ (processor->getCustomData().kbmText.get(), holeKbm);
        EXPECT_TRUE (processor->getCustomData().tunText.get().isEmpty());
        EXPECT_EQ (processor->getCustomData().scaleName.get(), "kept");
        EXPECT_EQ (live (ParamIndex::tuningScale), 16.0f);
    }

    // Stays below the loop because it succeeds and replaces the Scala text the loop compares with.
    EXPECT_TRUE (processor->loadTuningFile (write ("limit.scl", oversizeTuningText (pelogScl).dropLastCharacters (1))))
        << "exactly 1 MiB is allowed";

    const std::string marked = std::string (utf8Mark) + pelogScl;
    ASSERT_TRUE (processor->loadTuningFile (writeBytes ("marked.scl", marked.data(), marked.size())))
        << "a mark before a text is dropped";
    EXPECT_EQ (processor->getCustomData().sclText.get(), pelogScl);
}

TEST_F (TuningOperations, DisplayNames)
{
    struct Case
    {
        float scale, ref;
        const char* scaleName;
        const char* kbm;
        const char* expected;
    };
    // The reference is appended only when it is far enough from 440 Hz: 440.05f is held as about
    // 440.04999 and adds nothing, while 440.1f does. The stored name counts only for scale 16, and
    // the out-of-range -3 reads as 12-TET.
    const Case cases[] = {
        { 0, 440.0f, "", "", "12-TET" },
        { 0, 432.0f, "", "", "12-TET 432.0Hz" },
        { 1, 440.0f, "", "", "432 Hz" },
        { 0, 440.1f, "", "", "12-TET 440.1Hz" },
        { 0, 440.05f, "", "", "12-TET" },
        { 5, 440.0f, "", holeKbm, "19-EDO +KBM" },
        { 15, 415.0f, "", holeKbm, "Harmonic +KBM 415.0Hz" },
        { 16, 440.0f, "", "", "Custom" },
        { 16, 440.0f, "Werckmeister", "", "Werckmeister" },
        { 12, 440.0f, "Ignored", "", "Alpha 78c" },
        { -3, 440.0f, "", "", "12-TET" },
    };
    for (const auto& c : cases)
    {
        // No rebuild is requested here, so the name has to follow the current values and not the
        // last table built.
        setLive (ParamIndex::tuningScale, c.scale);
        setLive (ParamIndex::tuningRefHz, c.ref);
        processor->getCustomData().scaleName.set (c.scaleName);
        processor->getCustomData().kbmText.set (c.kbm);
        EXPECT_EQ (processor->getTuningDisplayName(), c.expected);
    }
}

TEST_F (TuningOperations, RefreshFollowsTheParameters)
{
    const int start = changes();
    processor->refreshTuningIfChanged();
    EXPECT_EQ (changes(), start) << "nothing changed";

    setLive (ParamIndex::tuningRefHz, 440.1f);
    processor->refreshTuningIfChanged();
    EXPECT_EQ (changes(), start + 1);

    // Compared with the 440.1 of the last refresh, this is a move of only 0.02 Hz.
    setLive (ParamIndex::tuningRefHz, 440.12f);
    processor->refreshTuningIfChanged();
    EXPECT_EQ (changes(), start + 1) << "within 0.05 Hz";

    setPlain ("tuningRoot", 1.0f);
    processor->refreshTuningIfChanged();
    EXPECT_EQ (changes(), start + 2);

    setPlain ("tuningScale", 7.0f);
    processor->refreshTuningIfChanged();
    // The second call must find nothing new, so the pair adds one to the counter.
    processor->refreshTuningIfChanged();
    EXPECT_EQ (changes(), start + 3);
    EXPECT_EQ (processor->getScaleReport().steps, 31);
    EXPECT_EQ (published().stepsPerPeriod, 12) << "the audio thread builds its own table for the parameters";
}

// A host sets a tuning parameter on its audio thread during automation: the report allocates, so
// it is rebuilt on the message thread, with no editor asking for it.
TEST_F (TuningOperations, AChangeOnAnotherThreadIsRebuiltOnTheMessageThread)
{
    const int start = changes();
    auto* scale = processor->getParameterState().getParameter ("tuningScale");
    ASSERT_NE (scale, nullptr);
    std::thread audio ([scale] { scale->setValueNotifyingHost (scale->convertTo0to1 (5.0f)); });
    // Joining first makes sure the parameter has been set, so an unchanged counter cannot just
    // mean that the thread has not run yet.
    audio.join();
    EXPECT_EQ (changes(), start) << "rebuilt on the thread that set the parameter";

    // The test itself is the message thread, so the rebuild can only happen while it pumps. The
    // limit turns a rebuild that never comes into a failure.
    ASSERT_TRUE (vesktest::pumpUntil ([&] { return changes() != start; }, 3000));
    EXPECT_EQ (changes(), start + 1);
    EXPECT_EQ (processor->getScaleReport().steps, 19);
}

TEST_F (TuningOperations, ResetReturnsToStandardTuning)
{
    ASSERT_TRUE (processor->loadTuningFile (write ("a.scl", pelogScl)));
    ASSERT_TRUE (processor->loadTuningFile (write ("b.kbm", holeKbm)));
    // Reference and root are moved off their defaults so that the reset has something to undo.
    setPlain ("tuningRefHz", 432.0f);
    setPlain ("tuningRoot", 5.0f);

    processor->resetTuning();
    EXPECT_TRUE (processor->getCustomData().sclText.get().isEmpty());
    EXPECT_TRUE (processor->getCustomData().kbmText.get().isEmpty());
    EXPECT_TRUE (processor->getCustomData().tunText.get().isEmpty());
    EXPECT_TRUE (processor->getCustomData().scaleName.get().isEmpty());
    EXPECT_EQ (live (ParamIndex::tuningScale), 0.0f);
    EXPECT_EQ (live (ParamIndex::tuningRefHz), 440.0f);
    EXPECT_EQ (live (ParamIndex::tuningRoot), 0.0f);
    EXPECT_EQ (processor->getTuningDisplayName(), "12-TET");
    EXPECT_EQ (published().isStandard, 1);
    // The copy in the state tree has to be emptied together with the live text.
    EXPECT_TRUE (processor->getParameterState().state.getProperty ("customKbmText").toString().isEmpty());
}
