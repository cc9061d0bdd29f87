#pragma once

#include "engine/SynthEngine.h"
#include "processor/ArpState.h"
#include "processor/ParameterLayout.h"
#include "processor/PatchValues.h"
#include "tuning/ScaleReport.h"
#include "update/UpdateManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace vesk
{

class VeskEngineProcessor : public juce::AudioProcessor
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
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool supportsMPE() const override { return true; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override;
    int getCurrentProgram() override { return currentPreset; }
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
    bool loadTuningFile (const juce::File& file);
    void resetTuning();
    void refreshTuningIfChanged();
    juce::String getTuningDisplayName() const;

    // MIDI Tuning Standard: one system-exclusive body, audio thread.
    void handleTuningSysex (const std::uint8_t* data, int size) noexcept;

    // Presets and state
    void syncCustomDataToState();
    void applyFactoryPreset (int index);

    // 64-byte aligned storage: the engine's triple-buffer indices sit on their own cache lines.
    static void* operator new (std::size_t size);
    static void operator delete (void* p) noexcept;

    juce::AudioProcessorValueTreeState parameterState;
    SynthEngine engine;
    ArpState arpState;
    int currentPreset = 0;
    juce::String presetName { "Steel Drum (Classic)" };
    std::atomic<float>* rawParameterValues[numParameters] {};
    std::atomic<float> arpStepVelocities[16] {};
    std::atomic<std::uint8_t> arpStepRatchets[16] {};
    juce::String customSclText;
    juce::String customKbmText;
    juce::String customTunText;
    juce::String customScaleName;
    int lastTuningScale = -1;
    int lastTuningRoot = -1;
    float lastTuningRefHz = -1.0f;
    std::atomic<int> tuningChangeCounter { 1 };
    std::vector<ScaleReportRow> scaleReport;
    int scaleReportRootRow = 0;
    int scaleReportSteps = 12;
    float scaleReportRange = 50.0f;
    juce::String scaleReportText;
    // Guards the custom tuning texts, the last tuning values and the scale report between the
    // message thread and the host's thread, and keeps tuning publishes apart. Never taken by the
    // audio thread.
    juce::CriticalSection messageLock;
    std::atomic<float> lfoCurves[2][16] {};
    std::atomic<float> additiveLevels[16] {};
    std::atomic<int> uiStateCounter { 1 };
    std::atomic<int> uiNoteOn { -1 };
    std::atomic<float> uiNoteVelocity { 0.8f };
    std::atomic<int> uiNoteOff { -1 };
    std::atomic<float> uiPitchBend { 0.0f };
    std::atomic<float> modWheelOverride { -1.0f };
    std::atomic<float> pendingModWheelCc { -1.0f };
    std::atomic<float> lastModWheelParam { -1.0f };
    std::atomic<int> presetChangeCounter { 1 };
    std::atomic<double> programChangeGuardUntilMs { 0.0 };
    bool hostNotifyBusy = false;
    std::atomic<bool> resetRequested { false };
    std::atomic<float> outputPeakLeft { 0.0f };
    std::atomic<float> outputPeakRight { 0.0f };
    std::atomic<float> lastNoteVelocity { 0.75f };
    std::atomic<int> noteEventCounter { 0 };
    std::atomic<float> keyVelocity[128] {};
    std::atomic<float> keyPressure[128] {};
    std::atomic<int> channelNote[16] {};
    UpdateManager updateManager;

private:
    float readRaw (int index) const noexcept;
    void retuneTarafFromActiveTable() noexcept;
    double resolveModWheel (float parameterValue) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeskEngineProcessor)
};

// Start values of the custom data.
extern const float defaultLfoCurve[16];
extern const float defaultArpStepVelocities[16];

} // namespace vesk
