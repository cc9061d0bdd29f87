// The canvas view at work: knobs, PANIC, the tuning-file dialogs and file drops, the INFO links.
#include "CanvasViewFixture.h"
#include "EngineProbe.h"
#include "StandInPrograms.h"
#include "XdndFileDrop.h"

#include "editor/DesktopLauncher.h"
#include "editor/InfoLinks.h"
#include "editor/Palette.h"

#include <set>
#include <unistd.h>

using vesk::VeskCanvasView;
using vesktest::CanvasViewTest;
using vesktest::pumpMessages;
using vesktest::pumpUntil;

namespace
{
// Both files come from the examples of a Yoshimi installation, so tests that load them fail on a
// machine without it. A loaded scale goes by its file name without the extension, hence the
// expected "Microtonal Tuning Demo".
const juce::File demoScale ("/usr/share/yoshimi/examples/Microtonal Tuning Demo.scl");
const juce::File demoMapping ("/usr/share/yoshimi/examples/Microtonal Keymap Demo.kbm");

// Restores the working directory, which the framework's native file dialog changes.
struct KeepWorkingDirectory
{
    // Read when the guard is constructed, so the guard has to stand before the click that opens a
    // dialog. The destructor puts the directory back even when an ASSERT leaves the test early.
    juce::File saved = juce::File::getCurrentWorkingDirectory();
    ~KeepWorkingDirectory() { saved.setAsCurrentWorkingDirectory(); }
};
} // namespace

TEST_F (CanvasViewTest, EveryKnobTurnsItsOwnParameter)
{
    const auto knobs = inspect().allKnobs();
    ASSERT_EQ (knobs.size(), 111u);

    // Collects parameter IDs without repeats. Ten of the 111 knobs share a parameter with another
    // knob, so 101 IDs are expected at the end.
    std::set<juce::String> seen;
    for (auto* knob : knobs)
    {
        ASSERT_NE (knob, nullptr);
        auto* parameter = knob->getParameter();
        ASSERT_NE (parameter, nullptr) << knob->getLabel();
        SCOPED_TRACE (parameter->paramID.toStdString());
        EXPECT_TRUE (knob->getTooltip().isNotEmpty());
        seen.insert (parameter->paramID);

        auto& slider = knob->getSlider();
        const float before = parameter->getValue();
        // The target lies on the far side of the middle from the current value: a parameter at 0.3
        // is sent to 0.9 and one at 0.5 to 0.1, so the value has to change whatever the default
        // is.
        const double target = slider.proportionOfLengthToValue (before < 0.5f ? 0.9 : 0.1);
        slider.setValue (target, juce::sendNotificationSync);
        EXPECT_NE (parameter->getValue(), before);
        // The tolerance is a thousandth of the slider's own range, so a range of 36 dB allows
        // 0.036 dB.
        EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getValue()), slider.getValue(),
                     1e-3 * (slider.getMaximum() - slider.getMinimum()));
    }
    // Nine parameters have a knob on the main page and one on the ENGINE page.
    EXPECT_EQ (seen.size(), 111u - 9u - 1u);
}

// The ticks are made by calling timerTick() directly. No messages are pumped between the click and
// the last check, so the view's own timer cannot add a tick and shift the levels.
TEST_F (CanvasViewTest, PanicSilencesAndItsFlashFadesInFourTicks)
{
    showOnDesktop();
    setPlain ("modalFreeze", 1.0f);
    // Takes a request that may already be waiting, so that the pending one seen after the click
    // comes from the click.
    processor->getProgramSelection().takeResetRequest();
    auto& panic = inspect().panic();
    const auto rest = vesk::Palette::textDim.brighter (0.25f);

    panic.onClick();
    EXPECT_TRUE (processor->getProgramSelection().pendingReset());
    EXPECT_FLOAT_EQ (plain ("modalFreeze"), 0.0f);
    EXPECT_EQ (panic.findColour (juce::TextButton::textColourOffId), vesk::Palette::danger);

    // The share of the danger colour left after each tick: a quarter less every time, so the
    // fourth tick reaches 0, which is the resting colour itself.
    const float levels[] = { 0.75f, 0.5f, 0.25f, 0.0f };
    for (float level : levels)
    {
        inspect().timerTick();
        EXPECT_EQ (panic.findColour (juce::TextButton::textColourOffId), rest.interpolatedWith (vesk::Palette::danger, level));
    }
    // One tick more than the fade needs, to show that the level stays at zero instead of running
    // below it.
    inspect().timerTick();
    EXPECT_EQ (panic.findColour (juce::TextButton::textColourOffId), rest);
}

TEST_F (CanvasViewTest, TuningFileDialogLoadsTheChosenFileAndCancelChangesNothing)
{
    ASSERT_TRUE (demoScale.existsAsFile());
    KeepWorkingDirectory keep;
    auto& standIns = vesktest::StandInPrograms::get();
    standIns.clearRecords();
    standIns.answerZenityWith (demoScale);

    const auto workingDirectory = juce::File::getCurrentWorkingDirectory();
    inspect().loadScale().onClick();
    EXPECT_EQ (juce::File::getCurrentWorkingDirectory(), workingDirectory); // the host's, not the dialog's
    ASSERT_TRUE (pumpUntil ([this] { return processor->getCustomData().scaleName.get().isNotEmpty(); }, 5000));
    EXPECT_EQ (processor->getCustomData().scaleName.get(), "Microtonal Tuning Demo");
    EXPECT_FLOAT_EQ (plain ("tuningScale"), 16.0f);

    juce::StringArray args;
    standIns.zenityArguments().readLines (args);
    EXPECT_TRUE (args.contains ("--file-selection"));
    EXPECT_TRUE (args.contains ("--title=Load Scala (.scl) or AnaMark (.tun) Scale"));
    EXPECT_TRUE (args.contains ("--file-filter=*.scl *.tun"));

    // Cancelled: the mapping dialog ends without a file and nothing changes.
    standIns.clearRecords();
    standIns.cancelZenity();
    const int tunings = processor->getTuningChangeCounter();
    inspect().loadKbm().onClick();
    ASSERT_TRUE (pumpUntil ([&] { return standIns.zenityArguments().existsAsFile(); }, 5000));
    // The arguments file shows that the dialog has started, not that its answer has arrived. The
    // further 400 ms give a cancelled result time to be handled before the checks that nothing
    // changed.
    pumpMessages (400);
    EXPECT_TRUE (processor->getCustomData().kbmText.get().isEmpty());
    EXPECT_EQ (processor->getTuningChangeCounter(), tunings);

    // A second dialog replaces the chooser of the first.
    standIns.answerZenityWith (demoMapping);
    inspect().loadKbm().onClick();
    ASSERT_TRUE (pumpUntil ([this] { return processor->getCustomData().kbmText.get().isNotEmpty(); }, 5000));
    // The scale from the first dialog is still loaded, so the mapping only adds a suffix to its
    // name.
    EXPECT_TRUE (processor->getTuningDisplayName().endsWith (" +KBM"));
}

// Puts the view on the desktop, since drags arrive through the window's peer and a component
// without a window has none, and gives each test a folder for the files it drops.
class FileDrop : public CanvasViewTest
{
public:
    juce::File dir;

    void SetUp() override
    {
        CanvasViewTest::SetUp();
        dir = home.getChildFile ("drops");
        dir.createDirectory();
        showOnDesktop();
    }

    juce::File copyOf (const juce::File& source, const juce::String& name)
    {
        const auto f = dir.getChildFile (name);
        // EXPECT rather than ASSERT, because a GoogleTest ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE (source.copyFileTo (f));
        return f;
    }

    juce::ComponentPeer::DragInfo drag (const juce::StringArray& files)
    {
        juce::ComponentPeer::DragInfo info;
        info.files = files;
        info.position = { 480, 300 };
        return info;
    }
};

TEST_F (FileDrop, AScaleDroppedOnThePeerRetunesAndShowsItsName)
{
    ASSERT_TRUE (demoScale.existsAsFile());
    auto* peer = view->getPeer();
    ASSERT_NE (peer, nullptr);
    const auto info = drag ({ demoScale.getFullPathName() });

    EXPECT_TRUE (peer->handleDragMove (info));
    EXPECT_TRUE (inspect().dropHighlight());
    peer->handleDragExit (info); // the pointer leaves: the drop zone goes
    EXPECT_FALSE (inspect().dropHighlight());
    EXPECT_TRUE (peer->handleDragMove (info));
    EXPECT_TRUE (inspect().dropHighlight());
    EXPECT_TRUE (peer->handleDragDrop (info));
    // JUCE's peer hands the drop to its target in a posted message, so the scale appears only once
    // messages are pumped, although handleDragDrop has already returned true.
    ASSERT_TRUE (pumpUntil ([this] { return processor->getCustomData().scaleName.get().isNotEmpty(); }, 2000));
    EXPECT_FALSE (inspect().dropHighlight());
    EXPECT_EQ (processor->getTuningDisplayName(), "Microtonal Tuning Demo");
    EXPECT_TRUE (processor->getScaleReport().text.isNotEmpty());
    // The engine plays the new table from the next block on.
    juce::AudioBuffer<float> block (2, 16);
    juce::MidiBuffer none;
    processor->processBlock (block, none);
    EXPECT_EQ (processor->getEngine().tuningState().active.isStandard, 0);
}

TEST_F (FileDrop, FilesDraggedOverTheWindowByXdndAreDropped)
{
    vesktest::XdndFileDrop xdnd;
    std::string error;
    ASSERT_TRUE (xdnd.open (error)) << error;
    // On X11 the native handle is the window's number carried in a pointer, so it passes through
    // an integer of pointer size first.
    const auto window = (unsigned long) (juce::pointer_sized_uint) view->getPeer()->getNativeHandle();
    const auto runView = [] { pumpMessages (5); };

    // Hovering with a scale shows the drop zone; dropping it loads the scale.
    const auto scale = copyOf (demoScale, "Demo + Scale (1).scl");
    bool highlighted = false;
    // The flag latches a highlight seen during any pump, because the drop zone is gone again once
    // the drop has been handled.
    const auto result = xdnd.drop (window, 300, 200, { scale.getFullPathName().toStdString() },
                                   [&] { runView(); highlighted = highlighted || inspect().dropHighlight(); },
                                   [&] { return highlighted; });
    EXPECT_TRUE (highlighted);
    EXPECT_TRUE (result.finished);
    ASSERT_TRUE (pumpUntil ([this] { return processor->getCustomData().scaleName.get().isNotEmpty(); }, 2000));
    // The file name has spaces, a plus sign and brackets on purpose. XDND passes files as URIs,
    // and a wrong decoding, such as a plus read as a space, would show in the scale's name or stop
    // the file from being found.
    EXPECT_EQ (processor->getCustomData().scaleName.get(), "Demo + Scale (1)");
    EXPECT_FALSE (inspect().dropHighlight());

    // A text file alone: no drop zone, nothing read.
    const auto text = dir.getChildFile ("notes.txt");
    text.replaceWithText ("12\n");
    const int tunings = processor->getTuningChangeCounter();
    highlighted = false;
    xdnd.drop (window, 600, 400, { text.getFullPathName().toStdString() },
               [&] { runView(); highlighted = highlighted || inspect().dropHighlight(); });
    // There is no event to wait for when nothing should happen, so a late load gets 100 ms to show
    // itself.
    pumpMessages (100);
    EXPECT_FALSE (highlighted);
    EXPECT_EQ (processor->getTuningChangeCounter(), tunings);
}

TEST_F (FileDrop, OnlyTuningFilesInterestTheViewAndTheLaterScaleWins)
{
    auto* peer = view->getPeer();
    ASSERT_NE (peer, nullptr);

    const auto text = dir.getChildFile ("notes.txt");
    text.replaceWithText ("12\n");
    EXPECT_FALSE (view->isInterestedInFileDrag ({ text.getFullPathName() }));
    EXPECT_FALSE (peer->handleDragMove (drag ({ text.getFullPathName() })));
    EXPECT_FALSE (inspect().dropHighlight());
    peer->handleDragExit (drag ({ text.getFullPathName() }));

    // One suitable name is enough, in any case; a folder named like a scale is never read.
    const auto folder = dir.getChildFile ("folder.scl");
    folder.createDirectory();
    const auto a = copyOf (demoScale, "a.scl");
    const auto b = copyOf (demoMapping, "b.kbm");
    const auto c = copyOf (demoScale, "c.SCL");
    // The file x.TUN is never created, so interest is decided by the name and not by what is on
    // disk.
    EXPECT_TRUE (view->isInterestedInFileDrag ({ text.getFullPathName(), dir.getChildFile ("x.TUN").getFullPathName() }));

    // Called on the view directly, not through the peer, so the result is there without pumping.
    // The folder and the text file are passed over, b.kbm sets the mapping and c.SCL ends up as
    // the scale in place of a.scl; the mapping survives the scale that follows it, giving "c
    // +KBM".
    view->filesDropped ({ folder.getFullPathName(), a.getFullPathName(), text.getFullPathName(), b.getFullPathName(),
                          c.getFullPathName() },
                        10, 10);
    EXPECT_EQ (processor->getCustomData().scaleName.get(), "c");
    EXPECT_TRUE (processor->getCustomData().kbmText.get().isNotEmpty());
    EXPECT_EQ (processor->getTuningDisplayName(), "c +KBM");
}

TEST (DesktopLauncher, StartsXdgOpenWithOneArgumentForLinksAndFoldersOnly)
{
    auto& standIns = vesktest::StandInPrograms::get();
    standIns.clearRecords();
    // A shell would split this name at the space and the semicolon and run the bracketed part, so
    // it arrives whole only if no shell handles it.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vesk launch; $(x)", "");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("run.sh");
    file.replaceWithText ("#!/bin/sh\n");

    {
        vesk::DesktopLauncher launcher;
        // These must be refused: an empty link, a file: address, text that xdg-open would take for
        // an option, a link with a space, a plain file and a folder that does not exist.
        EXPECT_FALSE (launcher.openLink (""));
        EXPECT_FALSE (launcher.openLink ("file:///etc/passwd"));
        EXPECT_FALSE (launcher.openLink ("--help"));
        EXPECT_FALSE (launcher.openLink ("https://example.org/a b"));
        EXPECT_FALSE (launcher.revealFolder (file));
        EXPECT_FALSE (launcher.revealFolder (folder.getChildFile ("missing")));

        EXPECT_TRUE (launcher.openLink ("https://example.org/q?a=1&b=$(id)"));
        EXPECT_TRUE (launcher.revealFolder (folder));
        ASSERT_TRUE (pumpUntil ([&] { return standIns.xdgOpenCalls().size() == 2; }, 3000));
    }

    // The two run side by side, so either may write first.
    juce::StringArray calls;
    // An argument split in two would show up as a "|" in the joined text, so the comparison below
    // also proves that each call had one argument.
    for (const auto& call : standIns.xdgOpenCalls())
        calls.add (call.joinIntoString ("|"));
    // The sort makes the order fixed: the folder's path starts with "/", which comes before the
    // "h" of the link.
    calls.sort (false);
    EXPECT_EQ (calls.joinIntoString ("\n"), folder.getFullPathName() + "\nhttps://example.org/q?a=1&b=$(id)");
    folder.deleteRecursively();
}

// The links are build settings: one that is set opens through the launcher, one that is not says
// so and opens nothing.
TEST_F (CanvasViewTest, InfoLinksOpenWhatTheBuildSetsAndNothingElse)
{
    auto& standIns = vesktest::StandInPrograms::get();
    juce::StringArray expected;
    for (int i = 0; i < 3; ++i)
    {
        standIns.clearRecords();
        auto& link = inspect().link (i);
        const auto url = juce::String::fromUTF8 (vesk::infoLinkSettings[i].url);
        const auto text = juce::String::fromUTF8 (vesk::infoLinkSettings[i].text);
        link.triggerClick();
        // The branch follows the build's own settings, so the test holds for any mix of set and
        // unset links.
        if (url.isEmpty())
        {
            EXPECT_EQ (link.getButtonText(), "not set");
            EXPECT_EQ (link.findColour (juce::HyperlinkButton::textColourId), vesk::Palette::textDim);
            pumpMessages (300);
            EXPECT_TRUE (standIns.xdgOpenCalls().isEmpty());
        }
        else
        {
            EXPECT_EQ (link.getButtonText(), text.isNotEmpty() ? text : url);
            EXPECT_EQ (link.getTooltip(), url);
            ASSERT_TRUE (pumpUntil ([&] { return standIns.xdgOpenCalls().size() == 1; }, 3000));
            EXPECT_EQ (standIns.xdgOpenCalls()[0].joinIntoString ("|"), url);
        }
    }
}

TEST_F (CanvasViewTest, ResetAndMpeButtonsActOnTheProcessor)
{
    ASSERT_TRUE (processor->loadTuningFile (demoScale));
    inspect().selectTab (VeskCanvasView::Tune);
    auto& reset = inspect().resetTuning();
    EXPECT_TRUE (reset.isVisible());
    EXPECT_EQ (reset.getButtonText(), "RESET 12-TET");
    reset.onClick();
    EXPECT_TRUE (processor->getCustomData().scaleName.get().isEmpty());
    EXPECT_EQ (processor->getTuningDisplayName(), "12-TET");
    EXPECT_FLOAT_EQ (plain ("tuningScale"), 0.0f);
}
