// The editor's own windows and tips at the editor's size: the save dialog opens over the editor in
// the UI faces, and tooltips grow with the editor.
#include "EditorStage.h"
#include "MessagePump.h"
#include "editor/Palette.h"
#include "processor/VeskEngineProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// The processor's editor in a window of its own, placed off the middle of the screen.
class PlacedEditor
{
public:
    // The pointer is parked first so that the window does not open under it. The offset keeps the
    // editor's centre apart from the screen's: at 960 x 560 it lies at (520, 310), at twice the
    // size at (1000, 590).
    PlacedEditor()
    {
        vesktest::RealMouse::park();
        editor.reset (processor.createEditorIfNeeded());
        editor->setTopLeftPosition (40, 30);
        editor->addToDesktop (0);
        editor->setVisible (true);
        vesktest::pumpUntil ([this] { return editor->isShowing(); }, 2000);
        vesktest::pumpMessages (30);
    }

    // The processor keeps a plain pointer to its active editor, so it must be told while the
    // editor still exists; only then may the editor be deleted.
    ~PlacedEditor()
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    // Searches depth first and returns the first match, or null if there is none. A child is
    // tested before its own children, and the starting component itself is not tested. Without a
    // start the search covers the whole editor.
    juce::Component* find (const std::function<bool (juce::Component&)>& match, juce::Component* from = nullptr)
    {
        auto& start = from != nullptr ? *from : *editor;
        for (auto* child : start.getChildren())
        {
            if (match (*child))
                return child;
            if (auto* found = find (match, child))
                return found;
        }
        return nullptr;
    }

    vesk::VeskEngineProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

// Gives the first alert window among the modal components, or null. Modal components of other
// types are passed over.
juce::AlertWindow* openDialog()
{
    auto* modal = juce::ModalComponentManager::getInstance();
    for (int i = 0; i < modal->getNumModalComponents(); ++i)
        if (auto* w = dynamic_cast<juce::AlertWindow*> (modal->getModalComponent (i)))
            return w;
    return nullptr;
}

// Names a font's face as text, such as "Barlow Semi Condensed Light", so that a failed comparison
// prints both faces. Height and kerning play no part in it.
juce::String faceOf (juce::Font font)
{
    auto typeface = font.getTypefacePtr();
    return typeface != nullptr ? typeface->getName() + " " + typeface->getStyle() : juce::String ("none");
}

// Opens the dialog at 1x and again at 2x, and keeps the first size as the measure for the second:
// a width of 300 at 1x must come out between 598 and 602 at 2x.
TEST (SaveDialog, OpensOverTheEditorAtItsScaleInTheUiFaces)
{
    PlacedEditor placed;
    auto* saveIcon = dynamic_cast<juce::Button*> (placed.find ([] (auto& c) { return c.getName() == "Save Preset"; }));
    ASSERT_NE (saveIcon, nullptr);

    const auto light = faceOf (vesk::makeUiFont (false, 16.0f, 0.0f));
    const auto semiBold = faceOf (vesk::makeUiFont (true, 16.0f, 0.0f));
    // Guards the comparisons below: if the embedded face were missing, both sides could name the
    // same fallback font and still match.
    ASSERT_TRUE (light.startsWith ("Barlow Semi Condensed")) << light;

    juce::Rectangle<int> designSized;
    for (const int scale : { 1, 2 })
    {
        SCOPED_TRACE ("editor at " + juce::String (scale) + "x");
        placed.editor->setSize (960 * scale, 560 * scale);
        vesktest::pumpMessages (30);

        // triggerClick only posts the click, so the dialog appears once messages have been pumped.
        saveIcon->triggerClick();
        ASSERT_TRUE (vesktest::pumpUntil ([] { return openDialog() != nullptr && openDialog()->isShowing(); }, 3000));
        auto* dialog = openDialog();

        // Over the middle of the editor, not of the screen.
        const auto shown = dialog->getScreenBounds();
        const auto editorArea = placed.editor->getScreenBounds();
        EXPECT_NEAR (shown.getCentreX(), editorArea.getCentreX(), 2);
        EXPECT_NEAR (shown.getCentreY(), editorArea.getCentreY(), 2);
        EXPECT_TRUE (editorArea.contains (shown));
        if (scale == 1)
            designSized = shown;
        else
            EXPECT_NEAR (shown.getWidth(), 2 * designSized.getWidth(), 2) << "the dialog keeps its 1x size";

        // Title, message, the field's label and the field itself in Barlow Semi Condensed.
        auto& lf = dialog->getLookAndFeel();
        EXPECT_EQ (faceOf (lf.getAlertWindowTitleFont()), semiBold);
        EXPECT_EQ (faceOf (lf.getAlertWindowMessageFont()), light);
        EXPECT_EQ (faceOf (lf.getAlertWindowFont()), light);
        auto* field = dialog->getTextEditor ("name");
        ASSERT_NE (field, nullptr);
        EXPECT_EQ (faceOf (field->getFont()), light);
        juce::Label plain;
        plain.setLookAndFeel (&lf);
        EXPECT_EQ (faceOf (lf.getLabelFont (plain)), light) << "a label on the default face";
        // The label lives to the end of this pass, past the closing of the dialog, so it lets go
        // of the borrowed look-and-feel first.
        plain.setLookAndFeel (nullptr);

        dialog->exitModalState (0);
        // The old dialog has to be gone before the next pass, or openDialog would find it and the
        // 1x window would be measured as the 2x one.
        ASSERT_TRUE (vesktest::pumpUntil ([] { return openDialog() == nullptr; }, 3000));
    }
}

TEST (EditorTooltips, GrowWithTheEditor)
{
    PlacedEditor placed;
    auto* panic = dynamic_cast<juce::Button*> (placed.find ([] (auto& c) {
        auto* b = dynamic_cast<juce::Button*> (&c);
        return b != nullptr && b->getButtonText() == "PANIC";
    }));
    ASSERT_NE (panic, nullptr);
    auto* tooltip = dynamic_cast<juce::TooltipWindow*> (
        placed.find ([] (auto& c) { return dynamic_cast<juce::TooltipWindow*> (&c) != nullptr; }));
    ASSERT_NE (tooltip, nullptr);

    // The framework shows tips only while its window is the active one.
    placed.editor->getPeer()->grabFocus();
    ASSERT_TRUE (vesktest::pumpUntil ([] { return juce::Process::isForegroundProcess(); }, 2000));

    juce::Rectangle<int> designSized;
    for (const int scale : { 1, 2 })
    {
        SCOPED_TRACE ("editor at " + juce::String (scale) + "x");
        placed.editor->setSize (960 * scale, 560 * scale);
        // The parked pointer at (2040, 1270) is clear of the editor even at 2x, where the window
        // reaches to (1960, 1150). The tip must be hidden before the pointer moves, or the wait
        // below would end on the old one.
        vesktest::RealMouse::park();
        ASSERT_TRUE (vesktest::pumpUntil ([&] { return ! tooltip->isVisible(); }, 3000));

        vesktest::RealMouse mouse;
        // The point is in the button's own units, so at 2x it lands 24 and 18 screen pixels from
        // the button's corner.
        mouse.moveTo (*panic, { 12.0f, 9.0f });
        ASSERT_TRUE (vesktest::pumpUntil ([&] { return tooltip->isVisible(); }, 3000));
        vesktest::pumpMessages (50);

        const auto shown = tooltip->getScreenBounds();
        EXPECT_TRUE (placed.editor->getScreenBounds().contains (shown));
        if (scale == 1)
        {
            designSized = shown;
        }
        else
        {
            EXPECT_NEAR (shown.getWidth(), 2 * designSized.getWidth(), 2);
            EXPECT_NEAR (shown.getHeight(), 2 * designSized.getHeight(), 2);
        }

        // Drawn above the view: the tip's dark box shows where it lies, whatever the view paints.
        const auto picture = placed.editor->createComponentSnapshot (placed.editor->getLocalBounds());
        // Takes a point 3 design units above the tip's lower edge, since the centre could hit a
        // letter. For a tip 20 high at 1x that is 10 - 3 = 7 below the centre.
        const auto inside = placed.editor->getLocalPoint (nullptr, shown.getCentre()).translated (0, shown.getHeight() / 2 - 3 * scale);
        const auto c = picture.getPixelAt (inside.x, inside.y);
        EXPECT_LT (c.getBrightness(), 0.12f) << c.toDisplayString (false);
    }
}

} // namespace
