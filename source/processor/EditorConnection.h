#pragma once

#include "engine/runtime/DisplaySnapshot.h"
#include "engine/runtime/TripleBuffer.h"
#include "tuning/ScaleReport.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vesk
{

class CustomDataState;
class UpdateManager;

// The last note the engine struck, for the strike indicator: the counter moves on every note.
struct NoteActivity
{
    int counter = 0;
    float velocity = 0.75f;
};

// All the editor sees of the processor: what it reads for display and the operations it calls,
// all on the message thread.
class EditorConnection
{
public:
    // Parameters and the saved data beside them; the attachments and graph slices are made from
    // these.
    virtual juce::AudioProcessorValueTreeState& getParameterState() noexcept = 0;
    virtual CustomDataState& getCustomData() noexcept = 0;
    virtual TripleBuffer<DisplaySnapshot>& getEngineDisplay() noexcept = 0;

    // Live display reads.
    virtual float getOutputPeak (int channel) const noexcept = 0;
    virtual NoteActivity getNoteActivity() const noexcept = 0;
    virtual float getKeyVelocity (int note) const noexcept = 0;
    virtual float getKeyPressure (int note) const noexcept = 0;
    virtual float getPitchBendDisplay() const noexcept = 0;
    virtual float getModWheelDisplay() const noexcept = 0;
    // The last controller-1 value not yet written to the parameter, or -1.
    virtual float takePendingModWheelCc() noexcept = 0;

    // Each moves when its subject changes, from any source.
    virtual int getPresetChangeCounter() const noexcept = 0;
    virtual int getTuningChangeCounter() const noexcept = 0;

    // The sound.
    virtual int getNumPrograms() = 0;
    virtual int getCurrentProgram() = 0;
    virtual const juce::String getProgramName (int index) = 0;
    virtual juce::String getPresetName() const = 0;
    virtual void setPresetName (const juce::String& name) = 0;
    virtual void applyFactoryPreset (int index) = 0;
    virtual juce::File saveUserPreset (const juce::String& typedName) = 0;
    virtual bool loadUserPreset (const juce::File& file) = 0;

    // Tuning.
    virtual ScaleReport getScaleReport() const = 0;
    virtual juce::String getTuningDisplayName() const = 0;
    virtual bool loadTuningFile (const juce::File& file) = 0;
    virtual void resetTuning() = 0;
    virtual void refreshTuningIfChanged() = 0;

    // Playing from the screen.
    virtual void pushUiNoteOn (int note, float velocity) noexcept = 0;
    virtual void pushUiNoteOff (int note) noexcept = 0;
    virtual void setUiPitchBend (float bend) noexcept = 0;
    // The on-screen mod wheel takes over from the last controller value.
    virtual void releaseModWheelOverride() noexcept = 0;
    virtual void panic() = 0;

    // Update checks, the prompt's status and its actions.
    virtual UpdateManager& getUpdateManager() noexcept = 0;

protected:
    ~EditorConnection() = default;
};

} // namespace vesk
