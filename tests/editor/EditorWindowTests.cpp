/*
 * Opens the processor's editor in a real window and checks how it scales its view and what remains
 * after it closes. EditorOnScreen owns the editor and borrows the processor, which must outlive
 * it; its close step may be run early by a test and is otherwise run by the destructor. The
 * closing tests count desktop windows before the editor opens and compare afterwards. Hiding is
 * expected at once, while deletion of menus and dialogs may need the message loop to run.
 */
#include "MessagePump.h"
#include "editor/Palette.h"
#include "editor/VeskCanvasView.h"
#include "processor/VeskEngineProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace
{

// The processor's editor as the plug-in's host side builds it, shown in a real window.
class EditorOnScreen
{
public:
    explicit EditorOnScreen (vesk::VeskEngineProcessor& processorIn) : processor (processorIn)
    {
        editor.reset (processor.createEditorIfNeeded());
        editor->addToDesktop (0);
        editor->setVisible (true);
        vesktest::pumpMessages (30);
    }

    ~EditorOnScreen() { close(); }

    // Safe to call twice: the second call, often from the destructor, finds no editor and returns.
    // The processor is told before the deletion because it holds a plain pointer to the editor.
    void close()
    {
        if (editor == nullptr)
            return;
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    // Both operators need an open editor; after close there is nothing to refer to.
    juce::AudioProcessorEditor& operator*() { return *editor; }
    juce::AudioProcessorEditor* operator->() { return editor.get(); }

    // Looks only at the editor's direct children and returns null if none of them is the view.
    vesk::VeskCanvasView* view()
    {
        for (auto* child : editor->getChildren())
            if (auto* v = dynamic_cast<vesk::VeskCanvasView*> (child))
                return v;
        return nullptr;
    }

private:
    vesk::VeskEngineProcessor& processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

// Counts only windows that are showing, unlike the desktop's own count, which includes hidden ones
// that still exist.
int visibleDesktopWindows()
{
    int n = 0;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (desktop.getComponent (i)->isVisible())
            ++n;
    return n;
}

// The scale is the smaller of the two ratios to 960 x 560. For 672 x 392 both are 0.7; for 1000 x
// 560 they are about 1.04 and 1, so the scale stays 1 and a strip 40 wide is left over.
TEST (EditorWindow, ScalesTheDesignSurfaceFromTheTopLeftCorner)
{
    vesk::VeskEngineProcessor processor;
    EditorOnScreen editor (processor);
    ASSERT_EQ (editor->getLocalBounds(), juce::Rectangle<int> (960, 560));
    auto* view = editor.view();
    ASSERT_NE (view, nullptr);

    struct Case
    {
        int width, height;
        float scale;
    };
    // 1000 x 560 is a host that does not keep the ratio.
    for (const auto& c : { Case { 960, 560, 1.0f }, Case { 1920, 1120, 2.0f }, Case { 672, 392, 0.7f },
                           Case { 1000, 560, 1.0f } })
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        editor->setSize (c.width, c.height);
        // The view keeps its design size whatever the window does; only its transform changes. The
        // zero entries checked below rule out shear and any shift from the corner.
        EXPECT_EQ (view->getBounds(), juce::Rectangle<int> (960, 560));
        const auto t = view->getTransform();
        EXPECT_FLOAT_EQ (t.mat00, c.scale);
        EXPECT_FLOAT_EQ (t.mat11, c.scale);
        EXPECT_EQ (t.mat01, 0.0f);
        EXPECT_EQ (t.mat10, 0.0f);
        EXPECT_EQ (t.mat02, 0.0f);
        EXPECT_EQ (t.mat12, 0.0f);
    }

    // The strip right of the view is the editor's own background.
    const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    // Relies on the last case having left the editor at 1000 x 560, where x from 960 to 999 lies
    // outside the view. A case added after it would break these two points.
    EXPECT_EQ (snapshot.getPixelAt (975, 100), vesk::Palette::background);
    EXPECT_EQ (snapshot.getPixelAt (999, 300), vesk::Palette::background);
}

TEST (EditorWindow, ClosesAndOpensTenTimes)
{
    vesk::VeskEngineProcessor processor;
    const int windowsBefore = juce::Desktop::getInstance().getNumComponents();
    for (int round = 0; round < 10; ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round));
        EditorOnScreen editor (processor);
        EXPECT_EQ (editor->getLocalBounds(), juce::Rectangle<int> (960, 560));
        EXPECT_EQ (processor.getActiveEditor(), &*editor);
        // Asks for a paint and pumps messages, so that each round closes an editor that has been
        // in use.
        editor->repaint();
        vesktest::pumpMessages (20);
        editor.close();
        EXPECT_EQ (processor.getActiveEditor(), nullptr);
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore);
    }
}

// The view's menus and its save dialog are windows of their own drawn with the editor's
// look-and-feel; closing the editor while they are open must take them down with it.
TEST (EditorWindow, ClosingWithAMenuAndADialogOpenLeavesNothingBehind)
{
    vesk::VeskEngineProcessor processor;
    const int windowsBefore = juce::Desktop::getInstance().getNumComponents();
    const int visibleBefore = visibleDesktopWindows();

    // -1 is a value neither window returns here, so a final 0 proves that the callback ran and
    // reported a dismissal. The variables stand outside the block because the callbacks may run
    // after it has ended.
    int menuResult = -1, dialogResult = -1;
    juce::Component::SafePointer<juce::Component> dialogRef;
    {
        EditorOnScreen editor (processor);
        auto& lookAndFeel = editor->getLookAndFeel();

        {
            // The menu object ends with this block, but the window it opened stays up.
            juce::PopupMenu menu;
            menu.setLookAndFeel (&lookAndFeel);
            menu.addItem (1, "First");
            menu.addItem (2, "Second");
            menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&*editor).withMinimumWidth (230),
                                [&menuResult] (int result) { menuResult = result; });
        }

        auto* dialog = new juce::AlertWindow ("Save User Preset", "", juce::MessageBoxIconType::NoIcon);
        dialog->setLookAndFeel (&lookAndFeel);
        dialog->addTextEditor ("name", "My Steel Patch", "Preset name:");
        dialog->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
        dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
        dialogRef = dialog;
        // The last argument hands the dialog to the modal manager, which deletes it once
        // dismissed, so nothing here deletes it.
        dialog->enterModalState (true, juce::ModalCallbackFunction::create ([&dialogResult] (int result) {
                                     dialogResult = result;
                                 }),
                                 true);

        vesktest::pumpMessages (50);
        ASSERT_EQ (visibleDesktopWindows(), visibleBefore + 3) << "editor, menu and dialog on screen";
        // A debug build of the framework reports a look-and-feel deleted while something uses it.
        testing::internal::CaptureStderr();
        editor.close();
        const auto log = testing::internal::GetCapturedStderr();
        EXPECT_EQ (log.find ("juce_LookAndFeel"), std::string::npos) << log;
        // No messages are pumped between closing and this check, so the windows must already be
        // hidden when close returns.
        EXPECT_EQ (visibleDesktopWindows(), visibleBefore) << "a window of the editor is still on screen";
    }

    EXPECT_TRUE (vesktest::pumpUntil (
        [&] { return juce::Desktop::getInstance().getNumComponents() == windowsBefore; }, 2000));
    // The safe pointer turns null when its component is deleted, which shows that the dialog is
    // gone and not merely hidden.
    EXPECT_EQ (dialogRef.getComponent(), nullptr);
    EXPECT_EQ (menuResult, 0);
    EXPECT_EQ (dialogResult, 0);
}

} // namespace
