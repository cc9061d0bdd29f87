/*
 * Gives each editor test a real processor and a real canvas view, with HOME pointing into a
 * temporary folder so that preset files land there. The base fixture prepares the folder, the
 * processor and the look-and-feel, and the derived one builds the view on them. Teardown runs the
 * other way round, because the view uses both objects. Tests reach the view's controls through a
 * small handle that calls ticks and clicks directly, without waiting for a timer or a mouse. The
 * view has no window until a test asks for one.
 */
#pragma once

#include "MessagePump.h"
#include "editor/VeskCanvasView.h"
#include "editor/VeskLookAndFeel.h"
#include "processor/VeskEngineProcessor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <memory>
#include <vector>

namespace vesktest
{
// Shortcuts to the parts of a view, through what it shows of itself.
struct ViewParts
{
    // A reference, so a handle is valid until the view is rebuilt or destroyed. Take a new one
    // from inspect() after makeView().
    vesk::VeskCanvasView& v;

    juce::TextButton& tab (int mode) const { return v.getHeader().tab (mode); }

    // A control of a page (or of the header, page -1) by the name of its row.
    template <typename C = juce::Component>
    C& control (int page, const juce::String& id) const
    {
        // Any negative page means the header. The cast gives both arms of the conditional the same
        // panel type.
        auto& panel = page < 0 ? static_cast<vesk::CanvasPanel&> (v.getHeader()) : v.getPage (page);
        // A missing row and a control of another type both end as null here, so one check covers
        // the two.
        auto* c = dynamic_cast<C*> (panel.findControl (id));
        if (c == nullptr)
        {
            // ADD_FAILURE records the failure but does not leave the function, and there is no
            // control to return a reference to. The exception ends the test body instead, and
            // GoogleTest reports it.
            ADD_FAILURE() << "no control " << id << " on page " << page;
            throw std::runtime_error ("missing control");
        }
        return *c;
    }

    // Every knob of the view: the header's, then each page's.
    std::vector<vesk::QuietKnob*> allKnobs() const
    {
        // A copy of the header's list, so adding the pages' knobs below leaves the header itself
        // unchanged.
        auto knobs = v.getHeader().getKnobs();
        for (int page = 0; page < vesk::VeskCanvasView::numPages; ++page)
            for (auto* k : v.getPage (page).getKnobs())
                knobs.push_back (k);
        return knobs;
    }

    void timerTick() const { v.tick(); }
    // A click on a tab, as the button gives it.
    void selectTab (int mode) const
    {
        auto& t = tab (mode);
        // The state flips before onClick runs, so the handler sees the new value: a tab that was
        // on arrives there as off. dontSendNotification keeps the flip from setting off the
        // handler by itself, which would run it twice.
        t.setToggleState (! t.getToggleState(), juce::dontSendNotification);
        t.onClick();
    }
    static juce::AlertWindow* saveDialog()
    {
        // The dialog is a window of its own and no child of the view, so it is looked up among
        // JUCE's modal components. The first AlertWindow found is returned, whatever its title,
        // and null when none is open.
        auto* modal = juce::ModalComponentManager::getInstance();
        for (int i = 0; i < modal->getNumModalComponents(); ++i)
            if (auto* w = dynamic_cast<juce::AlertWindow*> (modal->getModalComponent (i)))
                return w;
        return nullptr;
    }
    const juce::File& currentUserPresetFile() const { return v.getCurrentUserPresetFile(); }
    const juce::String& displayedPresetName() const { return v.getDisplayedPresetName(); }
    bool dropHighlight() const { return v.isDropHighlighted(); }
    bool backdropActive() const { return v.getBackdrop().active; }
    void showStatus (const vesk::UpdateStatus& status) const { v.showUpdateStatus (status); }
    juce::TextButton& updateButton() const { return v.getHeader().updateButton(); }
    juce::TextButton& checkUpdatesButton() const
    {
        return control<juce::TextButton> (vesk::VeskCanvasView::Info, "checkUpdatesButton");
    }
    vesk::UpdatePromptOverlay& overlay() const { return v.getUpdateOverlay(); }
    bool overlayOpenedByUser() const { return v.isOverlayOpenedByUser(); }
    void closeOverlay() const { v.closeUpdateOverlay(); }
    int lastUpdateCounter() const { return v.getLastUpdateCounter(); }
    juce::TextButton& presetTitle() const { return v.getHeader().presetTitle(); }
    juce::TextButton& panic() const { return v.getHeader().panicButton(); }
    juce::TextButton& loadScale() const { return control<juce::TextButton> (vesk::VeskCanvasView::Tune, "loadScaleButton"); }
    juce::TextButton& loadKbm() const { return control<juce::TextButton> (vesk::VeskCanvasView::Tune, "loadKbmButton"); }
    juce::TextButton& resetTuning() const
    {
        return control<juce::TextButton> (vesk::VeskCanvasView::Tune, "resetTuningButton");
    }
    juce::HyperlinkButton& link (int i) const
    {
        // In the order in which tests count the links, so i must be 0, 1 or 2.
        static const char* const ids[] = { "websiteLink", "socialLink", "communityLink" };
        return control<juce::HyperlinkButton> (vesk::VeskCanvasView::Info, ids[i]);
    }
    // The index follows the order of the page's groups and must lie within it. The shortcuts below
    // just fix the page, so regrouping a page shifts their numbers.
    const vesk::KnobGroup& group (int page, int i) const { return *v.getPage (page).getGroups()[(size_t) i]; }
    const vesk::KnobGroup& mainGroup (int i) const { return group (vesk::VeskCanvasView::Main, i); }
    const vesk::KnobGroup& engineGroup (int i) const { return group (vesk::VeskCanvasView::Engine, i); }
    const vesk::KnobGroup& fxGroup (int i) const { return group (vesk::VeskCanvasView::Fx, i); }
    const vesk::KnobGroup& spectralGroup() const { return group (vesk::VeskCanvasView::Mod, 0); }
    const vesk::KnobGroup& arpGroup() const { return group (vesk::VeskCanvasView::Arp, 0); }
};

// Shown on screen as far as the view goes: the component and every parent up to the view visible.
inline bool shownInView (const juce::Component& c, const vesk::VeskCanvasView& view)
{
    // Stops before the view itself, so a view that is hidden or has no window does not matter
    // here, unlike with isShowing(). A visible knob on a hidden page gives false, because the walk
    // reaches the page.
    for (auto* p = &c; p != nullptr && p != &view; p = p->getParentComponent())
        if (! p->isVisible())
            return false;
    return true;
}
} // namespace vesktest

namespace vesktest
{

// A processor of its own and the editor's look-and-feel, with HOME in a fresh temporary folder.
class EditorProcessorTest : public ::testing::Test
{
public:
    juce::File home;
    juce::String previousHome;
    std::unique_ptr<vesk::VeskEngineProcessor> processor;
    std::unique_ptr<vesk::VeskLookAndFeel> lookAndFeel;

    void SetUp() override
    {
        const char* oldHome = std::getenv ("HOME");
        // Copied into a String at once, since the pointer from getenv may not survive the setenv
        // below. An unset HOME is kept as an empty string.
        previousHome = oldHome != nullptr ? juce::String::fromUTF8 (oldHome) : juce::String();
        // Picks a name that is not taken, so presets left by an earlier run cannot show up in this
        // one.
        home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vesk-view-home", "");
        // On failure this leaves SetUp with the processor still null, a case the derived fixture
        // has to check for.
        ASSERT_TRUE (home.createDirectory());
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        // Created after HOME is changed, so that paths it derives from HOME while starting lie in
        // the temporary folder.
        processor = std::make_unique<vesk::VeskEngineProcessor>();
        lookAndFeel = std::make_unique<vesk::VeskLookAndFeel>();
    }

    void TearDown() override
    {
        lookAndFeel.reset();
        processor.reset();
        ::setenv ("HOME", previousHome.toRawUTF8(), 1);
        // Comes last, when the processor that may use files in the folder is gone.
        home.deleteRecursively();
    }

    float plain (const char* id) const
    {
        auto* p = processor->getParameterState().getParameter (id);
        // The parameter stores a value from 0 to 1, and this turns it back into its own unit, such
        // as seconds for "decaySec". An unknown id gives -1, so a comparison with an expected 7
        // fails instead of crashing.
        return p != nullptr ? p->convertFrom0to1 (p->getValue()) : -1.0f;
    }

    void setPlain (const char* id, float value) const
    {
        if (auto* p = processor->getParameterState().getParameter (id))
            p->setValueNotifyingHost (p->convertTo0to1 (value));
    }
};

// A view on a processor of its own, optionally shown in a window of its own on the test display.
class CanvasViewTest : public EditorProcessorTest
{
public:
    std::unique_ptr<vesk::VeskCanvasView> view;

    void SetUp() override
    {
        EditorProcessorTest::SetUp();
        // A failed ASSERT in the base returns from the base's SetUp alone, so execution goes on
        // here. Without this check makeView() would dereference a null processor.
        if (! HasFatalFailure())
            makeView();
    }

    void TearDown() override
    {
        // The view refers to the processor and the look-and-feel, so it must go before the base
        // destroys them.
        view.reset();
        EditorProcessorTest::TearDown();
    }

    void makeView()
    {
        // Drops the old view before the new one is built. The assignment alone would construct the
        // second while the first still lived, with two views on one processor. A test can call
        // this again to reopen the editor.
        view.reset();
        view = std::make_unique<vesk::VeskCanvasView> (*processor, *lookAndFeel);
        // Child components inherit it from the view. Without this they would fall back to JUCE's
        // default look.
        view->setLookAndFeel (lookAndFeel.get());
        // Tests that probe pixels use fixed rectangles that hold for this size.
        view->setBounds (0, 0, 960, 560);
    }

    // Puts the view in a window of its own and waits until it shows.
    void showOnDesktop()
    {
        view->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        view->setVisible (true);
        // A window appears asynchronously, so messages are pumped until the view is showing and
        // has a peer, for 3 seconds at most. The further 50 ms let messages that follow the
        // showing be handled.
        pumpUntil ([this] { return view->isShowing() && view->getPeer() != nullptr; }, 3000);
        pumpMessages (50);
    }

    ViewParts inspect() const { return { *view }; }

    // Just builds the path and creates nothing, so a test can check that the folder is absent
    // first. It has to match the place where the processor saves presets under HOME.
    juce::File presetFolder() const { return home.getChildFile ("Documents/Orvan Studio/Orvan Vesk/Presets"); }
};

} // namespace vesktest
