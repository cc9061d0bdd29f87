#pragma once

#include "engine/patch/PatchValues.h"
#include "engine/SynthEngine.h"
#include "presets/CustomDataState.h"
#include "processor/ArpState.h"
#include "processor/BypassFade.h"
#include "processor/EditorConnection.h"
#include "processor/EditorInput.h"
#include "processor/LastTuningBuild.h"
#include "processor/LiveDisplay.h"
#include "processor/ParameterLayout.h"
#include "processor/ProgramSelection.h"
#include "processor/TuningFollower.h"
#include "tuning/ScaleReport.h"
#include "tuning/TuningParameters.h"
#include "update/UpdateManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

namespace vesk
{

class VeskEngineProcessor : public juce::AudioProcessor,
                            public EditorConnection,
                            private CustomDataState::Listener
{
public:
    VeskEngineProcessor();
    ~VeskEngineProcessor() override;

    // Host operations
    const juce::String getName() const override { return "Orvan Vesk"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool supportsMPE() const override { return true; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override;
    int getCurrentProgram() override { return program.index(); }
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Patch snapshot
    PatchValues buildPatchValues() noexcept;

    // Tuning
    void rebuildTuning();

    // Tuning operations, message thread.
    bool loadTuningFile (const juce::File& file) override;
    void resetTuning() override;
    void refreshTuningIfChanged() override;
    juce::String getTuningDisplayName() const override;
    // A copy of the report on the tuning in force, for display.
    ScaleReport getScaleReport() const override;

    // MIDI Tuning Standard: one system-exclusive body, audio thread.
    void handleTuningSysex (const std::uint8_t* data, int size) noexcept;

    // Presets
    void applyFactoryPreset (int index) override;
    juce::String getPresetName() const override;
    // The editor's name for the sound, as a rename or a browsed preset gives it.
    void setPresetName (const juce::String& name) override;

    // User preset files, message thread. A failed save returns an empty File and changes nothing.
    juce::File saveUserPreset (const juce::String& typedName) override;
    bool loadUserPreset (const juce::File& file) override;

    // Editor-facing operations, message thread. Indices are clamped to 0..15.
    void pushUiNoteOn (int note, float velocity) noexcept override;
    void pushUiNoteOff (int note) noexcept override;
    void setUiPitchBend (float bend) noexcept override;
    void releaseModWheelOverride() noexcept override;
    float getModWheelDisplay() const noexcept override;
    float takePendingModWheelCc() noexcept override;
    void panic() override;

    // Display reads for the editor.
    juce::AudioProcessorValueTreeState& getParameterState() noexcept override { return parameterState; }
    CustomDataState& getCustomData() noexcept override { return customData; }
    TripleBuffer<DisplaySnapshot>& getEngineDisplay() noexcept override { return engine.displayBuffer(); }
    UpdateManager& getUpdateManager() noexcept override { return updateManager; }
    float getOutputPeak (int channel) const noexcept override;
    NoteActivity getNoteActivity() const noexcept override;
    float getKeyVelocity (int note) const noexcept override;
    float getKeyPressure (int note) const noexcept override;
    float getPitchBendDisplay() const noexcept override;
    int getPresetChangeCounter() const noexcept override { return program.changes(); }
    int getTuningChangeCounter() const noexcept override { return lastTuningBuild.changes(); }

    // What the threads share, each with the threads that write and read it.
    EditorInput& getEditorInput() noexcept { return editorInput; }
    LiveDisplay& getLiveDisplay() noexcept { return liveDisplay; }
    ProgramSelection& getProgramSelection() noexcept { return program; }
    const LastTuningBuild& getLastTuningBuild() const noexcept { return lastTuningBuild; }

    // The parts the audio thread plays, for the tests that set them up and read them back.
    SynthEngine& getEngine() noexcept { return engine; }
    const ArpState& getArpState() const noexcept { return arpState; }
    // A parameter's own plain value, by its index in the parameter table.
    std::atomic<float>* getRawValue (int index) const noexcept { return rawParameterValues[index]; }

    // Page-aligned storage (so the engine's triple-buffer indices sit on their own cache lines),
    // in pages that a fork of the host leaves out of the child: the audio thread writes the engine
    // held here, and after a fork each page it shared would fault once, a reset on nearly all.
    static void* operator new (std::size_t size);
    static void operator delete (void* p, std::size_t size) noexcept;

private:
    class ArpNotes;

    void notifyHostOfProgramChange();
    // The custom data, preset name and index and schema version into the live state tree.
    void writeStatePropertiesToTree();
    void customDataChanged (const StateItem* item) override;
    void restoreCustomDataFromState();

    float readRaw (int index) const noexcept;
    TuningChoice readTuningChoice() const noexcept;
    // The table and the report for the tuning parameters and the loaded files; publish hands the
    // table and the files as read to the engine.
    void buildTuning (bool publish);
    void retuneTarafFromActiveTable() noexcept;

    void startNote (int note, int channel, float velocity) noexcept;
    void endNote (int note, int channel, bool arpOn, ArpOutput& arp) noexcept;
    void takeUiNotes (bool arpOn, ArpOutput& arp) noexcept;
    void takeUiNoteOffs (bool arpOn, ArpOutput& arp) noexcept;
    void handleMidiEvent (const juce::MidiMessageMetadata& event, const PatchValues& block, ArpOutput& arp,
                          bool bypassed) noexcept;
    void renderFrames (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, const PatchValues& block,
                       ArpOutput& arp, double tempo, bool bypassed) noexcept;
    void resetBlock (juce::AudioBuffer<float>& buffer) noexcept;
    void resetForNewSoundAtBlockStart() noexcept;

    juce::AudioProcessorValueTreeState parameterState;
    std::atomic<float>* rawParameterValues[numParameters] {};
    // Played on the audio thread; the message side reaches only the engine's tuning publication
    // and its display buffer.
    SynthEngine engine;
    ArpState arpState;
    // The saved data beside the parameters; every edit of it reaches the live state tree.
    CustomDataState customData;

    EditorInput editorInput;
    LiveDisplay liveDisplay;
    ProgramSelection program;
    LastTuningBuild lastTuningBuild;
    // Makes each change that spans several of the above one step for the message thread and the
    // host's main thread: a restore of the custom data with the preset's name and index against a
    // save of them, and a tuning rebuild from reading the texts to its publish and report.
    // Recursive; the audio thread never takes it; the owners' own locks are taken inside it.
    juce::CriticalSection messageLock;

    // Audio thread only: a non-finite output sample asks for an engine reset at the next block.
    bool engineResetPending = false;
    BypassFade bypassFade;

    bool hostNotifyBusy = false;
    UpdateManager updateManager;
    // Last, so that it stops before anything it reaches goes.
    TuningFollower tuningFollower { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeskEngineProcessor)
};

} // namespace vesk
