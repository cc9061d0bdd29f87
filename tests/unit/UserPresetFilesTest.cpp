/*
 * Saves and loads user presets through a real processor and real files, in a folder tree that each
 * fixture test gets for itself. Values are set on the processor, written by saveUserPreset, then
 * read back from the file or through loadUserPreset, often into a second processor. Failed saves
 * and refused files are checked for what must stay untouched: name, change counter and parameters.
 * The last test compares the host state, user preset and factory preset paths with one another.
 */
#include "StateChunk.h"
#include "presets/UserPresetFiles.h"
#include "processor/VeskEngineProcessor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <memory>
#include <vector>
#include <sys/stat.h>

using vesk::VeskEngineProcessor;
using vesktest::liveValue;
using vesktest::setPlain;

namespace
{
// Runs each test with HOME in a fresh temporary folder, so the documents folder is its own.
class UserPresets : public ::testing::Test
{
public:
    // Declared ahead of the processor, so JUCE is initialised before it is made and stays up until
    // after it is gone.
    juce::ScopedJuceInitialiser_GUI init;
    juce::File home;
    juce::String previousHome;
    std::unique_ptr<VeskEngineProcessor> p;

    void SetUp() override
    {
        // Copied into a string at once, since the pointer from getenv may stop being valid when
        // HOME is set below.
        previousHome = juce::String::fromUTF8 (std::getenv ("HOME") != nullptr ? std::getenv ("HOME") : "");
        home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vesk-home", "");
        ASSERT_TRUE (home.createDirectory());
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        // Made only after HOME has changed, so a path looked up during construction already falls
        // in the temporary folder.
        p = std::make_unique<VeskEngineProcessor>();
    }

    void TearDown() override
    {
        // The processor goes first, while its folders still exist and HOME still points to them.
        p.reset();
        ::setenv ("HOME", previousHome.toRawUTF8(), 1);
        home.deleteRecursively();
    }

    // Spelled out here and not asked of the code under test, so a preset saved elsewhere makes the
    // tests fail.
    juce::File folder() const { return home.getChildFile ("Documents/Orvan Studio/Orvan Vesk/Presets"); }

    // Writes the exact UTF-8 bytes with no line-ending conversion, which the file size cases
    // depend on. The folder is created on demand, because nothing may have been saved yet. The
    // check is an EXPECT since a gtest ASSERT cannot be used in a function that returns a value.
    juce::File writeText (const juce::String& name, const juce::String& text)
    {
        folder().createDirectory();
        const auto f = folder().getChildFile (name);
        EXPECT_TRUE (f.replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8()));
        return f;
    }

    std::unique_ptr<juce::XmlElement> savedXml() { return vesktest::savedStateXml (*p); }
};
} // namespace

TEST (UserPresetNames, OneSafeFormForNamesAndFiles)
{
    const juce::String euro = juce::String::fromUTF8 ("\xe2\x82\xac");
    const juce::String eAcute = juce::String::fromUTF8 ("\xc3\xa9");
    struct Case
    {
        const char* what;
        juce::String typed;
        juce::String expected;
    };
    // The limit is 200 bytes of UTF-8, not characters, and a cut may not split a character.
    // Two-byte letters fit 100 times; three-byte signs stop at 66, or 198 bytes, as one more would
    // need 201. A name with nothing left becomes Untitled.
    const Case cases[] = {
        { "trimmed, illegal characters removed", "  Bright: Bells?  ", "Bright Bells" },
        { "empty", "", "Untitled" },
        { "only removed characters", " :?*|\"<> ", "Untitled" },
        { "no path separators", "../../etc/passwd", "etcpasswd" },
        { "no leading dots", ". .hidden", "hidden" },
        { "only dots", "...", "Untitled" },
        { "no control characters", juce::String ("a\nb\tc") + juce::String::charToString (0x85) + "d", "abcd" },
        { "kept otherwise", eAcute + "toile 2", eAcute + "toile 2" },
        { "two-byte characters cut at 200 bytes", juce::String::repeatedString (eAcute, 128),
          juce::String::repeatedString (eAcute, 100) },
        { "three-byte characters cut at a boundary", juce::String::repeatedString (euro, 70),
          juce::String::repeatedString (euro, 66) },
    };
    for (const auto& c : cases)
    {
        const auto safe = vesk::safePresetName (c.typed);
        EXPECT_EQ (safe, c.expected) << c.what;
        EXPECT_LE (safe.getNumBytesAsUTF8(), (size_t) 200) << c.what;
        EXPECT_EQ (vesk::safePresetName (safe), safe) << c.what; // applying it again changes nothing
    }
}

TEST_F (UserPresets, SaveWritesTheFileUnderTheSafeNameAndCommitsTheName)
{
    setPlain (*p, "decaySec", 7.0f);
    // Level index 2 is the third entry of the saved list, which is why the text must begin with
    // two levels of 1.000 and then 1.500.
    p->getCustomData().additiveLevels.set (2, 1.5f);
    const int counter = p->getPresetChangeCounter();

    const auto file = p->saveUserPreset ("  Bright: Bells?  ");

    EXPECT_EQ (file, folder().getChildFile ("Bright Bells.veskpreset"));
    ASSERT_TRUE (file.existsAsFile());
    const auto xml = juce::parseXML (file);
    // parseXML gives null for a file it cannot read, so the test stops here before using the
    // pointer.
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), juce::String ("VeskEngineState"));
    EXPECT_EQ (xml->getStringAttribute ("presetName"), juce::String ("Bright Bells"));
    EXPECT_EQ (xml->getStringAttribute ("schemaVersion"), juce::String ("2.7.5"));
    EXPECT_TRUE (xml->getStringAttribute ("additiveBars").startsWith ("1.000,1.000,1.500,"));
    EXPECT_NEAR (xml->getChildByAttribute ("id", "decaySec")->getDoubleAttribute ("value"), 7.0, 1e-5);
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));

    EXPECT_EQ (p->getPresetName(), juce::String ("Bright Bells"));
    // A save counts as one preset change, so anything watching the counter picks up the new name.
    EXPECT_EQ (p->getPresetChangeCounter(), counter + 1);
    // The name also has to reach the state handed to the host, or a reopened project would show
    // the earlier one.
    EXPECT_EQ (savedXml()->getStringAttribute ("presetName"), juce::String ("Bright Bells"));
}

// On POSIX systems juce::File takes a path that starts with a tilde as one in a home folder, so a
// plain getChildFile with such a name would leave the preset folder.
TEST_F (UserPresets, ANameThatStartsWithATildeStaysInThePresetFolder)
{
    for (const char* name : { "~Bells", "~", "~root" })
    {
        SCOPED_TRACE (name);
        const auto file = p->saveUserPreset (name);
        EXPECT_EQ (file.getParentDirectory(), folder());
        EXPECT_EQ (file.getFileName(), juce::String (name) + ".veskpreset");
        EXPECT_TRUE (file.existsAsFile());
        EXPECT_EQ (p->getPresetName(), juce::String (name));
    }
}

TEST_F (UserPresets, SavingTwiceUnderOneNameKeepsOneFileWithTheSecondState)
{
    EXPECT_FALSE (folder().exists());
    setPlain (*p, "decaySec", 5.0f);
    // An empty name and one made of removed characters both become Untitled, so the second save
    // has to replace the first file. An empty juce::File as the result means failure.
    EXPECT_NE (p->saveUserPreset (""), juce::File());
    setPlain (*p, "decaySec", 6.0f);
    const auto file = p->saveUserPreset ("::");

    EXPECT_EQ (file.getFileName(), juce::String ("Untitled.veskpreset"));
    EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFiles), 1);
    EXPECT_NEAR (juce::parseXML (file)->getChildByAttribute ("id", "decaySec")->getDoubleAttribute ("value"), 6.0, 1e-5);
}

TEST_F (UserPresets, AFailedSaveChangesNothingAndReportsFailure)
{
    struct Case
    {
        const char* what;
        std::function<void (UserPresets&)> spoil;
    };
    // In the first case the preset folder cannot be created because a file has its name. In the
    // second the target name belongs to a folder that is not empty, which a file cannot replace.
    const Case cases[] = {
        { "the folder is a file",
          [] (UserPresets& t) {
              t.folder().getParentDirectory().createDirectory();
              t.folder().replaceWithText ("not a folder");
          } },
        { "a folder with content stands where the file would go",
          [] (UserPresets& t) { t.folder().getChildFile ("Mine.veskpreset/inside").create(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.spoil (*this);
        p->setPresetName ("Before");
        // Read after the name is set, so that only the failed save could move the counter.
        const int counter = p->getPresetChangeCounter();
        // The name is also held as a property of the live state tree, which a save could alter
        // before it fails, so it is compared separately from getPresetName.
        const auto liveName = p->getParameterState().state.getProperty ("presetName").toString();

        EXPECT_EQ (p->saveUserPreset ("Mine"), juce::File());

        EXPECT_EQ (p->getPresetName(), juce::String ("Before"));
        EXPECT_EQ (p->getPresetChangeCounter(), counter);
        EXPECT_EQ (p->getParameterState().state.getProperty ("presetName").toString(), liveName);
        // Removes the obstacle, so the next case sets up its own in an empty tree.
        home.getChildFile ("Documents").deleteRecursively();
    }
}

TEST_F (UserPresets, LoadRestoresTheWholeStateAndArmsTheGuard)
{
    setPlain (*p, "decaySec", 12.0f);
    p->getCustomData().arpStepVelocities.set (4, 0.25f);
    p->getProgramSelection().setIndex (17);
    const auto file = p->saveUserPreset ("Long Ring");

    // A fresh processor has none of the values set above, so finding them later shows that they
    // came from the file.
    auto other = std::make_unique<VeskEngineProcessor>();
    // The saved state has the freeze off. Turning it on here shows that the load overwrites it.
    setPlain (*other, "modalFreeze", 1.0f);
    const int counter = other->getPresetChangeCounter();

    ASSERT_TRUE (other->loadUserPreset (file));

    EXPECT_NEAR (liveValue (*other, "decaySec"), 12.0f, 1e-5);
    EXPECT_EQ (other->getCustomData().arpStepVelocities.get (4), 0.25f);
    EXPECT_EQ (other->getPresetName(), juce::String ("Long Ring"));
    EXPECT_EQ (other->getCurrentProgram(), 17);
    EXPECT_EQ (liveValue (*other, "modalFreeze"), 0.0f);
    EXPECT_TRUE (other->getProgramSelection().pendingReset());
    // A load raises the counter by two, where a save raises it by one.
    EXPECT_EQ (other->getPresetChangeCounter(), counter + 2);
    // The guard end is a point in time on the millisecond counter, not a duration, so it is
    // compared with the current reading. It must lie more than 59 seconds ahead.
    EXPECT_GT (other->getProgramSelection().programZeroGuardEnd(), juce::Time::getMillisecondCounterHiRes() + 59000.0);
}

TEST_F (UserPresets, LoadNamesAPresetAfterItsFileAndMigratesOlderFiles)
{
    auto xml = savedXml();
    // With no stored name, the preset has to take the file's name without its extension.
    xml->removeAttribute ("presetName");
    // A missing subBody stands for an older file and must come back as 1.0. The true argument
    // deletes the element as well as detaching it.
    xml->removeChildElement (xml->getChildByAttribute ("id", "subBody"), true);
    xml->getChildByAttribute ("id", "bodyAir")->setAttribute ("value", 0.05);
    xml->getChildByAttribute ("id", "shellMix")->setAttribute ("value", 0.08);
    // A value that is not a number must not reach the parameter, which ends up at 3.2 instead.
    xml->getChildByAttribute ("id", "decaySec")->setAttribute ("value", "nan");
    // The upper-case root tag is accepted on load, while the next save writes the usual spelling
    // again.
    xml->setTagName ("VESKENGINESTATE");
    const auto file = writeText ("Old Gong.veskpreset", xml->toString());

    ASSERT_TRUE (p->loadUserPreset (file));

    EXPECT_EQ (p->getPresetName(), juce::String ("Old Gong"));
    EXPECT_EQ (liveValue (*p, "subBody"), 1.0f);
    EXPECT_NEAR (liveValue (*p, "decaySec"), 3.2f, 1e-5);
    EXPECT_EQ (savedXml()->getTagName(), juce::String ("VeskEngineState"));
}

TEST_F (UserPresets, LoadRefusesWhatIsNoPresetButStillStopsTheFreeze)
{
    auto foreign = savedXml();
    foreign->setTagName ("SomethingElse");
    // Spaces after the root element keep the XML well formed, so size alone decides: one byte over
    // the limit is refused, and exactly the limit loads at the end of the test.
    const auto big = [this] (juce::int64 bytes) {
        // A valid state padded with spaces to the given size.
        auto text = savedXml()->toString();
        const auto pad = (int) (bytes - (juce::int64) text.getNumBytesAsUTF8());
        EXPECT_GE (pad, 0);
        text << juce::String::repeatedString (" ", pad);
        return writeText ("Big" + juce::String (bytes) + ".veskpreset", text);
    };
    folder().createDirectory();
    // Opening a pipe for reading blocks until a writer appears, so a loader that opened it before
    // checking the file type would hang the test.
    const auto fifo = folder().getChildFile ("Pipe.veskpreset");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    struct Case
    {
        const char* what;
        juce::File file;
    };
    std::vector<Case> cases {
        { "a missing file", folder().getChildFile ("Nothing.veskpreset") },
        { "a folder", folder() },
        { "a FIFO, never opened", fifo },
        { "no XML", writeText ("Text.veskpreset", "just words") },
        { "another root tag", writeText ("Foreign.veskpreset", foreign->toString()) },
        { "more than 8 MiB", big (vesk::maxUserPresetBytes + 1) },
    };
    int hostile = 0;
    // The running number gives each text a file of its own; with a shared name the last one would
    // overwrite the others before the loop below reads them.
    for (const auto& [what, text] : vesktest::hostileStateTexts())
        cases.push_back ({ what, writeText ("Hostile" + juce::String (++hostile) + ".veskpreset", text) });

    setPlain (*p, "decaySec", 8.0f);
    p->setPresetName ("Kept");
    const int counter = p->getPresetChangeCounter();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Freeze is switched on and any waiting reset request taken before each load, so the
        // checks below see the effect of this load and not of the one before.
        setPlain (*p, "modalFreeze", 1.0f);
        p->getProgramSelection().takeResetRequest();

        EXPECT_FALSE (p->loadUserPreset (c.file));

        EXPECT_EQ (liveValue (*p, "modalFreeze"), 0.0f);
        EXPECT_TRUE (p->getProgramSelection().pendingReset());
        EXPECT_NEAR (liveValue (*p, "decaySec"), 8.0f, 1e-5);
        EXPECT_EQ (p->getPresetName(), juce::String ("Kept"));
        EXPECT_EQ (p->getPresetChangeCounter(), counter);
        // No load has succeeded yet in this test, so the guard must still be at its unset value of
        // 0.0.
        EXPECT_EQ (p->getProgramSelection().programZeroGuardEnd(), 0.0);
    }

    // Comes last because a successful load replaces the name and values that the loop compares
    // against.
    EXPECT_TRUE (p->loadUserPreset (big (vesk::maxUserPresetBytes)));
}

namespace
{
// Each parameter change the processor reports to its host.
struct ParameterReports : juce::AudioProcessorListener
{
    // A set, so several reports for one parameter count once and the test asks only whether a
    // report came.
    std::set<int> changed;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changed.insert (index); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

// Keeps the processor's own parameter order, so entry i means the same parameter in each instance
// and can be matched with entry i of the expected values.
std::vector<juce::RangedAudioParameter*> switchesAndChoices (VeskEngineProcessor& p)
{
    std::vector<juce::RangedAudioParameter*> out;
    for (auto* param : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param); ranged != nullptr && ranged->isDiscrete())
            out.push_back (ranged);
    return out;
}
} // namespace

TEST_F (UserPresets, SwitchesAndChoicesLeftBetweenStepsReadExactValuesAfterEachRestorePath)
{
    // The sound every path brings: factory preset 61, whose switches are not all off.
    p->applyFactoryPreset (61);
    // The chunk and the preset file are both taken from the same sound, so the three paths share
    // one list of expected values.
    juce::MemoryBlock chunk;
    p->getStateInformation (chunk);
    const auto file = p->saveUserPreset ("Exact");
    ASSERT_TRUE (file.existsAsFile());
    std::vector<float> exact;
    for (auto* param : switchesAndChoices (*p))
        exact.push_back (param->getValue());
    // Catches a change in the number of switches and choices, which could otherwise shrink what
    // the loops below cover without a failure.
    ASSERT_EQ (exact.size(), 25u);

    const struct
    {
        const char* path;
        std::function<void (VeskEngineProcessor&)> apply;
    } paths[] = {
        { "a host state", [&] (VeskEngineProcessor& q) { q.setStateInformation (chunk.getData(), (int) chunk.getSize()); } },
        { "a user preset", [&] (VeskEngineProcessor& q) { EXPECT_TRUE (q.loadUserPreset (file)); } },
        { "a factory preset", [] (VeskEngineProcessor& q) { q.applyFactoryPreset (61); } },
    };
    for (const auto& path : paths)
    {
        SCOPED_TRACE (path.path);
        // A new processor for each path, so values restored by the previous one cannot hide a
        // missing update.
        auto q = std::make_unique<VeskEngineProcessor>();
        const auto params = switchesAndChoices (*q);
        // Raw values a fifth of a step from the ones the path brings, which their steps round to.
        std::vector<float> before;
        for (size_t i = 0; i < params.size(); ++i)
        {
            // Steps are evenly spaced over 0..1: a switch has two values and a step of 1, a choice
            // of five has a step of 0.25.
            const float step = 1.0f / (float) (params[i]->getNumSteps() - 1);
            // The shift goes towards the middle, so the value stays within 0..1. A switch at 0
            // moves to 0.2 and one at 1 to 0.8, both still rounding to where they were.
            params[i]->setValueNotifyingHost (exact[i] < 0.5f ? exact[i] + 0.2f * step : exact[i] - 0.2f * step);
            // Read back because a parameter may snap what it is given; one that already equals the
            // expected value owes the host no report.
            before.push_back (params[i]->getValue());
        }

        ParameterReports host;
        // Added after the shifts, so that only changes made by the restore are recorded, and
        // removed before the listener goes out of scope.
        q->addListener (&host);
        path.apply (*q);
        q->removeListener (&host);

        for (size_t i = 0; i < params.size(); ++i)
        {
            // Compared exactly: a value of 0.8 would read as on after rounding, yet must have
            // become 1.0.
            EXPECT_EQ (params[i]->getValue(), exact[i]) << params[i]->getParameterID();
            if (before[i] != exact[i])
            {
                EXPECT_EQ (host.changed.count (params[i]->getParameterIndex()), 1u) << params[i]->getParameterID();
            }
        }
    }
}
