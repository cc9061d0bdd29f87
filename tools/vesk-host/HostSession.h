#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

namespace veskhost
{

// One MIDI event of a render, placed at a sample position.
struct RenderEvent
{
    enum class Type
    {
        note,            // note-on at sample, note-off at sample + length
        noteOn,
        noteOff,
        controller,
        pitchBend,       // value 0..16383
        channelPressure,
        polyPressure,
        sysex
    };

    Type type = Type::note;
    int channel = 1;
    int number = 60;      // key or controller number
    int value = 100;      // velocity, controller value, bend or pressure
    juce::int64 sample = 0;
    juce::int64 length = 0; // notes only
    juce::MemoryBlock data; // sysex bytes, with or without F0 ... F7
};

// A host's automation: a parameter set to a plain value during the render.
struct ParameterChange
{
    juce::int64 sample = 0; // takes effect from the block that holds this sample
    juce::String parameter; // string ID or name
    juce::String value;
};

struct RenderJob
{
    double sampleRate = 48000.0;
    int blockSize = 512;
    juce::int64 numSamples = 48000;
    int program = -1;                                    // -1 keeps the current program
    std::vector<std::pair<juce::String, juce::String>> parameters; // string ID or name = plain value
    std::vector<RenderEvent> events;
    std::vector<ParameterChange> changes;
    juce::MemoryBlock stateIn;                           // applied before the program and parameters
    int outputChannels = 2;
    int inputChannels = 2;                               // 0 disables the input bus
    double inputSineHz = 0.0;                            // host input: a sine on both channels
    double inputSineLevel = 0.0;
    double tempoBpm = 0.0;                               // 0 = the host gives no tempo
    bool realtime = false;
    std::function<void()> afterEachBlock;                // a host's message loop between its callbacks
};

struct RenderResult
{
    juce::AudioBuffer<float> audio;
    float peak = 0.0f;
    double rms = 0.0;
    juce::int64 nonFinite = 0;
    juce::MemoryBlock stateOut;
    juce::String error;
    bool ok() const { return error.isEmpty(); }
};

// Computes the host-facing numeric identifier that the framework's VST3 client derives from a string ID.
juce::String vst3ParameterIdFor (const juce::String& stringId);

class PluginHost
{
public:
    explicit PluginHost (juce::File bundleFile);

    // A fresh instance of the plug-in, or nullptr with the reason in error.
    std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate, int blockSize, juce::String& error);

    // Everything a host sees: description, buses, parameters, programs.
    juce::var describe (juce::String& error);

    // Loads a fresh instance and renders the job offline.
    RenderResult render (const RenderJob& job);

    // Renders on an existing instance (its state carries over between calls).
    static RenderResult renderWith (juce::AudioPluginInstance& instance, const RenderJob& job);

    static juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& idOrName);

    // Sets a parameter from a plain value text: choice and switch values are indices, others numbers.
    static bool setParameterFromText (juce::AudioPluginInstance& instance, const juce::String& idOrName,
                                      const juce::String& value);

    static juce::var describeParameters (juce::AudioPluginInstance& instance);

    juce::File getBundle() const { return bundle; }

private:
    juce::File bundle;
    juce::VST3PluginFormat format;
};

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate);

// Reads a JSON score (see README) into a job; times are in seconds unless given as "sample".
bool parseScore (const juce::var& json, RenderJob& job, juce::String& error);

} // namespace veskhost
