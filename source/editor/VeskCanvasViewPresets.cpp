// The header's preset browser: title, stepping, the preset menu and the save dialog.
#include "editor/VeskCanvasView.h"

#include "editor/VeskLookAndFeel.h"
#include "presets/FactoryPresets.h"
#include "presets/UserPresetFiles.h"
#include "processor/EditorConnection.h"

namespace vesk
{

namespace
{
// Every way of choosing a preset, whether stepping, a menu pick, a save or a deletion, ends in the
// same shared state: the displayed name and the current user file, which is empty while a factory
// preset is active. Each path calls the processor first, then updates that state, marks the change
// counter as seen and rebuilds the title button. The menu and the save dialog answer
// asynchronously, so their results come back through handler methods that run only if the view
// still exists. The list of user presets is rescanned from disk before it is used for stepping or
// for a menu.
const char* const fallbackPresetName = "Steel Drum (Classic)";
}

// The browser shows its own changes at once; the counter is taken as seen, so that the timer
// finds it moved only when the host's program or state replaced the sound.
void VeskCanvasView::presetChangedHere()
{
    // Call this after the processor calls of a change, so that whatever they added to the counter
    // is included.
    lastPresetCounter = processor.getPresetChangeCounter();
}

void VeskCanvasView::applyDisplayedPresetNameFromProcessor()
{
    // Takes the first non-empty name: the processor's stored name, then the current program's
    // name, then the constant. The button keeps its old text until refreshPresetTitle runs.
    displayedPresetName = processor.getPresetName();
    if (displayedPresetName.isEmpty())
        displayedPresetName = processor.getProgramName (processor.getCurrentProgram());
    if (displayedPresetName.isEmpty())
        displayedPresetName = fallbackPresetName;
}

void VeskCanvasView::refreshPresetTitle()
{
    juce::String label = "STEEL", folder = "Acoustic Steel";
    // The user file is checked first, so it outranks the current program, and it is checked on
    // disk rather than only for being set.
    if (currentUserPresetFile.existsAsFile())
    {
        label = "USER";
        folder = "User Presets";
    }
    else if (displayedPresetName == "Imported 2.7.4")
    {
        label = "2.7.4";
        folder = "Imported v2.7.4 Project State";
    }
    else
    {
        const int current = processor.getCurrentProgram();
        // An out-of-range program number must not index the factory table; the label and folder
        // set at the top then stand.
        if (current >= 0 && current < numFactoryPresets)
        {
            const auto category = getFactoryPresets()[current].category;
            label = presetCategoryBankLabel (category);
            folder = presetCategoryFolderName (category);
        }
    }

    auto& presetTitleButton = header.presetTitle();
    // The two bytes are the UTF-8 form of a middle dot, so they have to go through fromUTF8 to
    // become one character.
    presetTitleButton.setButtonText (label + juce::String::fromUTF8 (" \xc2\xb7 ") + displayedPresetName);
    presetTitleButton.setTooltip ("Folder: " + folder + "\nPreset: " + displayedPresetName + "\nClick to browse folders");
}

// Clearing the user file makes the title and the stepping position follow the factory program
// again. Callers still have to call presetChangedHere and refreshPresetTitle.
void VeskCanvasView::applyFactoryFromBrowser (int bankIndex)
{
    currentUserPresetFile = juce::File();
    processor.applyFactoryPreset (bankIndex);
    displayedPresetName = processor.getProgramName (bankIndex);
}

bool VeskCanvasView::loadUserEntry (const UserPresetEntry& entry)
{
    // A failed load returns before the view's file and name are touched, so the browser goes on
    // showing the previous preset.
    if (! processor.loadUserPreset (entry.file))
        return false;
    currentUserPresetFile = entry.file;
    displayedPresetName = entry.name;
    processor.setPresetName (entry.name);
    return true;
}

void VeskCanvasView::stepPreset (int delta)
{
    userPresets = scanUserPresets();
    const auto& order = factoryStepOrder();
    const int factoryCount = (int) order.size();
    // Factory and user presets form one ring: positions below factoryCount are factory presets in
    // step order, and the user presets follow.
    const int total = factoryCount + (int) userPresets.size();

    const int current = currentPresetPosition (processor.getCurrentProgram(), userPresets, currentUserPresetFile);
    // The remainder of a negative number is negative in C++, hence the second step. With 10
    // presets, going back from 0 gives -1, then 9; going forward from 9 gives 10, then 0.
    const int next = ((current + delta) % total + total) % total;

    if (next < factoryCount)
    {
        // The position counts along the step order, which is then looked up to get the bank index
        // the processor expects.
        applyFactoryFromBrowser (order[(size_t) next]);
        presetChangedHere();
    }
    else if (loadUserEntry (userPresets[(size_t) (next - factoryCount)]))
    {
        presetChangedHere();
    }
    refreshPresetTitle();
}

void VeskCanvasView::showPresetMenu()
{
    // The member keeps this scan because the user item ids in the menu are offsets into it when
    // the result arrives.
    userPresets = scanUserPresets();
    auto menu = buildPresetMenu (processor.getCurrentProgram(), userPresets, currentUserPresetFile);
    menu.setLookAndFeel (&lookAndFeel);

    // The menu returns at once and may outlive the view; the safe pointer then turns null and the
    // result is dropped.
    juce::Component::SafePointer<VeskCanvasView> safeThis (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&header.presetTitle()).withMinimumWidth (230),
                        [safeThis] (int result)
                        {
                            if (auto* view = safeThis.getComponent())
                                view->handlePresetMenuResult (result);
                        });
}

void VeskCanvasView::handlePresetMenuResult (int itemId)
{
    const int firstFactory = presetMenuIds::firstFactory, firstUser = presetMenuIds::firstUser;
    // Zero means the menu was closed without a choice, which is also the result the editor sends
    // when it closes open windows.
    if (itemId == 0)
        return;

    // Ids are a base plus an index, so firstFactory + 3 selects bank index 3.
    if (itemId >= firstFactory && itemId < firstFactory + processor.getNumPrograms())
    {
        applyFactoryFromBrowser (itemId - firstFactory);
        presetChangedHere();
        refreshPresetTitle();
    }
    else if (itemId >= firstUser && itemId < firstUser + (int) userPresets.size())
    {
        const auto entry = userPresets[(size_t) (itemId - firstUser)];
        if (loadUserEntry (entry))
        {
            presetChangedHere();
            refreshPresetTitle();
        }
    }
    else if (itemId == presetMenuIds::savePreset)
    {
        promptSavePreset();
    }
    else if (itemId == presetMenuIds::deleteUserPreset)
    {
        // Deletion applies only to the user preset that is currently selected, and only while its
        // file exists.
        if (! currentUserPresetFile.existsAsFile())
            return;
        currentUserPresetFile.deleteFile();
        currentUserPresetFile = juce::File();
        userPresets = scanUserPresets();
        // No other preset is loaded after a deletion; the name goes back to that of the current
        // program.
        displayedPresetName = processor.getProgramName (processor.getCurrentProgram());
        processor.setPresetName (displayedPresetName);
        presetChangedHere();
        refreshPresetTitle();
    }
    else if (itemId == presetMenuIds::openPresetsFolder)
    {
        const auto folder = userPresetFolder();
        if (! folder.exists())
            folder.createDirectory();
        launcher.revealFolder (folder);
    }
}

void VeskCanvasView::promptSavePreset()
{
    // Tied to the view, so that it opens centred over the editor and at the editor's scale.
    auto* window = new juce::AlertWindow ("Save User Preset", "Saved to " + userPresetFolder().getFullPathName(),
                                          juce::MessageBoxIconType::NoIcon, this);
    window->setLookAndFeel (&lookAndFeel);
    // A loaded user preset offers its own name, so saving again starts from it.
    window->addTextEditor ("name", currentUserPresetFile.existsAsFile() ? displayedPresetName : juce::String ("My Steel Patch"),
                           "Preset name:", false);
    window->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    juce::Component::SafePointer<VeskCanvasView> safeThis (this);
    juce::Component::SafePointer<juce::AlertWindow> safeWindow (window);
    // The last argument makes the framework delete the window once it is dismissed, which is why
    // nothing here deletes it.
    window->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [safeThis, safeWindow] (int result)
                                 {
                                     juce::String typed;
                                     if (auto* w = safeWindow.getComponent())
                                     {
                                         // The window still exists while this callback runs, so
                                         // its text is read here, and it lets go of the
                                         // look-and-feel before it is deleted.
                                         w->setLookAndFeel (nullptr);
                                         typed = w->getTextEditorContents ("name");
                                     }
                                     if (auto* view = safeThis.getComponent())
                                         view->handleSaveDialogResult (result, typed);
                                 }),
                             true);
}

void VeskCanvasView::handleSaveDialogResult (int result, const juce::String& typedName)
{
    if (result != 1)
        return;

    const auto file = processor.saveUserPreset (typedName);
    // Without a file on disk the save counts as failed and the browser's state stays as it was.
    if (! file.existsAsFile())
        return;

    userPresets = scanUserPresets();
    currentUserPresetFile = file;
    // The name comes from the file rather than the typed text, so the title matches what is on
    // disk even if the two differ.
    displayedPresetName = file.getFileNameWithoutExtension();
    processor.setPresetName (displayedPresetName);
    presetChangedHere();
    refreshPresetTitle();
}

} // namespace vesk
