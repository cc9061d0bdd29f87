/*
 * Runs a plug-in without an audio device: it creates an instance from a bundle, describes it as
 * JSON, or renders a job block by block into memory. parseScore() fills the job from JSON,
 * render() makes an instance and hands it to renderWith(), and writeWav() stores the resulting
 * audio. Positions are sample counts from the start of the render; events and parameter changes
 * are sorted by them and delivered with the block they fall into. Failures are reported as an
 * error text, a null or a false.
 */
#include "HostSession.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace veskhost
{

namespace
{
// With VESK_RENDER_HASH_LOG naming a file, every render appends the hash of its output there:
// the record that a change meant to keep the sound compares before and after.
void logRenderHash (const juce::AudioBuffer<float>& audio)
{
    const char* path = std::getenv ("VESK_RENDER_HASH_LOG");
    if (path == nullptr || *path == 0)
        return;

    // The hash runs over the raw bits of each sample, one channel after the other, so a difference
    // in the last bit shows, and even 0.0 and -0.0 differ.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const float v = audio.getSample (ch, i);
            std::uint32_t bits;
            // Copying the bytes is the defined way to read a float's bits as an integer; a pointer
            // cast would break the aliasing rules.
            std::memcpy (&bits, &v, sizeof bits);
            hash = (hash ^ bits) * 0x100000001b3ull;
        }

    // Opened for appending, so the renders of one run line up in order. A file that cannot be
    // opened is passed over and the render is unaffected.
    if (auto* file = std::fopen (path, "a"))
    {
        std::fprintf (file, "render %dx%d %016llx\n", audio.getNumChannels(), audio.getNumSamples(),
                      (unsigned long long) hash);
        std::fclose (file);
    }
}

// A transport that is always playing at one tempo; renderWith() moves its position before each
// block. A tempo of zero or less means that the host reports no position at all.
class FixedPlayHead : public juce::AudioPlayHead
{
public:
    double bpm = 0.0;
    juce::int64 position = 0;
    double sampleRate = 48000.0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (bpm <= 0.0)
            return {};
        PositionInfo info;
        info.setBpm (bpm);
        info.setIsPlaying (true);
        info.setTimeInSamples (position);
        info.setTimeInSeconds ((double) position / sampleRate);
        // Quarter notes since the start: at 120 bpm and 48000 Hz, sample 24000 is 0.5 s, and 0.5 *
        // 120 / 60 gives 1.0.
        info.setPpqPosition ((double) position / sampleRate * bpm / 60.0);
        // A default time signature is 4/4.
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature {});
        return info;
    }
};

// Channels are clamped to 1..16 and values to their MIDI range, but note and controller numbers
// pass unchanged, so they must already lie in 0..127. The noteOff flag matters only for the note
// type, whose two ends are made by two calls. By the MIDI convention a note-on with velocity 0
// acts as a release.
juce::MidiMessage makeMessage (const RenderEvent& e, bool noteOff)
{
    const int ch = juce::jlimit (1, 16, e.channel);
    switch (e.type)
    {
        case RenderEvent::Type::note:
            return noteOff ? juce::MidiMessage::noteOff (ch, e.number, (juce::uint8) 0)
                           : juce::MidiMessage::noteOn (ch, e.number, (juce::uint8) juce::jlimit (0, 127, e.value));
        case RenderEvent::Type::noteOn:
            return juce::MidiMessage::noteOn (ch, e.number, (juce::uint8) juce::jlimit (0, 127, e.value));
        case RenderEvent::Type::noteOff:
            return juce::MidiMessage::noteOff (ch, e.number, (juce::uint8) juce::jlimit (0, 127, e.value));
        case RenderEvent::Type::controller:
            return juce::MidiMessage::controllerEvent (ch, e.number, juce::jlimit (0, 127, e.value));
        case RenderEvent::Type::pitchBend:
            return juce::MidiMessage::pitchWheel (ch, juce::jlimit (0, 16383, e.value));
        case RenderEvent::Type::channelPressure:
            return juce::MidiMessage::channelPressureChange (ch, juce::jlimit (0, 127, e.value));
        case RenderEvent::Type::polyPressure:
            return juce::MidiMessage::aftertouchChange (ch, e.number, juce::jlimit (0, 127, e.value));
        case RenderEvent::Type::sysex:
        {
            const auto* bytes = static_cast<const juce::uint8*> (e.data.getData());
            auto size = (int) e.data.getSize();
            // createSysExMessage adds the F0 and F7 frame itself, so a frame already in the data
            // is taken off: F0 01 02 F7 is passed on as 01 02. The size test comes first and keeps
            // empty data from being indexed.
            if (size >= 2 && bytes[0] == 0xf0 && bytes[size - 1] == 0xf7)
                return juce::MidiMessage::createSysExMessage (bytes + 1, size - 2);
            return juce::MidiMessage::createSysExMessage (bytes, size);
        }
    }
    return {};
}

// order is the place in which the message was created and settles ties between messages at the
// same sample.
struct TimedMessage
{
    juce::int64 sample;
    int order;
    juce::MidiMessage message;
};

// Turns each event into one message and a note into two, then sorts by time. When a note of 100
// samples at 0 is followed in the list by the same key at 100, the release has order 1 and the new
// note order 2, so the key is released before it is struck again. Among simultaneous messages the
// order of the list therefore matters.
std::vector<TimedMessage> scheduleEvents (const std::vector<RenderEvent>& events)
{
    std::vector<TimedMessage> out;
    int order = 0;
    for (const auto& e : events)
    {
        out.push_back ({ e.sample, order++, makeMessage (e, false) });
        // A negative length counts as zero; the release then falls on the same sample as the note
        // but still comes after it.
        if (e.type == RenderEvent::Type::note)
            out.push_back ({ e.sample + std::max<juce::int64> (0, e.length), order++, makeMessage (e, true) });
    }
    std::stable_sort (out.begin(), out.end(), [] (const TimedMessage& a, const TimedMessage& b) {
        return a.sample != b.sample ? a.sample < b.sample : a.order < b.order;
    });
    return out;
}

// Default and value are in the normalised range 0 to 1, each with the plug-in's own text beside
// it. The id is left out for a parameter that does not offer one. The returned var takes over the
// object by reference counting.
juce::var parameterJson (juce::AudioProcessorParameter& p, int index)
{
    auto* obj = new juce::DynamicObject();
    obj->setProperty ("index", index);
    obj->setProperty ("name", p.getName (128));
    if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (&p))
        obj->setProperty ("id", hosted->getParameterID());
    obj->setProperty ("default", p.getDefaultValue());
    obj->setProperty ("defaultText", p.getText (p.getDefaultValue(), 128));
    obj->setProperty ("value", p.getValue());
    obj->setProperty ("valueText", p.getCurrentValueAsText());
    obj->setProperty ("numSteps", p.getNumSteps());
    obj->setProperty ("discrete", p.isDiscrete());
    obj->setProperty ("automatable", p.isAutomatable());
    return juce::var (obj);
}

juce::var channelSetJson (const juce::AudioChannelSet& set)
{
    return set.isDisabled() ? juce::var ("disabled") : juce::var (set.getDescription());
}
} // namespace

juce::String vst3ParameterIdFor (const juce::String& stringId)
{
    // The framework's VST3 wrapper derives its numeric ids from the string id in this way.
    // Clearing the top bit keeps the number non-negative as a signed value: a hash of -1 becomes
    // 2147483647.
    return juce::String ((juce::uint32) stringId.hashCode() & 0x7fffffffu);
}

PluginHost::PluginHost (juce::File bundleFile) : bundle (std::move (bundleFile)) {}

std::unique_ptr<juce::AudioPluginInstance> PluginHost::createInstance (double sampleRate, int blockSize,
                                                                      juce::String& error)
{
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());
    if (types.isEmpty())
    {
        error = "no plug-in found in " + bundle.getFullPathName();
        return nullptr;
    }
    // A bundle may hold several plug-ins; the first one found is used. The fallback text below
    // makes sure that a null result comes with a reason.
    auto instance = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
    if (instance == nullptr && error.isEmpty())
        error = "the plug-in could not be instantiated";
    return instance;
}

juce::AudioProcessorParameter* PluginHost::findParameter (juce::AudioPluginInstance& instance,
                                                          const juce::String& idOrName)
{
    // The string id is tried on the whole list before any name, so an id match wins over a
    // parameter that merely has that name. Ids are compared in their hashed form because the
    // hosted side knows only that. Names must match exactly, including case.
    const auto wantedId = vst3ParameterIdFor (idOrName);
    for (auto* p : instance.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            if (hosted->getParameterID() == wantedId)
                return p;
    for (auto* p : instance.getParameters())
        if (p->getName (256) == idOrName)
            return p;
    return nullptr;
}

// Accepts three forms of value. "@0.25" is a normalised value as it stands; for a discrete
// parameter the text is a step index, so "2" of 5 steps becomes 2 / 4 = 0.5; anything else is
// converted by the plug-in. False means that the parameter was not found, not that the text was
// unsuitable.
bool PluginHost::setParameterFromText (juce::AudioPluginInstance& instance, const juce::String& idOrName,
                                       const juce::String& value)
{
    auto* p = findParameter (instance, idOrName);
    if (p == nullptr)
        return false;

    float normalised;
    if (value.startsWithChar ('@'))
        normalised = value.substring (1).getFloatValue();
    else if (p->isDiscrete() && p->getNumSteps() > 1)
        normalised = (float) value.getIntValue() / (float) (p->getNumSteps() - 1);
    else
        normalised = p->getValueForText (value);

    // The clamp catches indexes past the last step and "@" values outside 0 to 1.
    p->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalised));
    return true;
}

juce::var PluginHost::describeParameters (juce::AudioPluginInstance& instance)
{
    juce::Array<juce::var> params;
    int index = 0;
    for (auto* p : instance.getParameters())
        params.add (parameterJson (*p, index++));
    return params;
}

juce::var PluginHost::describe (juce::String& error)
{
    auto instance = createInstance (48000.0, 512, error);
    if (instance == nullptr)
        return {};

    const auto desc = instance->getPluginDescription();
    // Held as a plain pointer until the var at the end takes it over, so an early return added in
    // between would leak it.
    auto* root = new juce::DynamicObject();
    root->setProperty ("name", desc.name);
    root->setProperty ("manufacturer", desc.manufacturerName);
    root->setProperty ("version", desc.version);
    root->setProperty ("category", desc.category);
    root->setProperty ("isInstrument", desc.isInstrument);
    root->setProperty ("uid", juce::String::toHexString (desc.uniqueId));
    root->setProperty ("fileOrIdentifier", desc.fileOrIdentifier);
    root->setProperty ("acceptsMidi", instance->acceptsMidi());
    root->setProperty ("producesMidi", instance->producesMidi());
    root->setProperty ("tailSeconds", instance->getTailLengthSeconds());

    juce::Array<juce::var> buses;
    // Inputs are listed before outputs, and the position within each direction is the bus index.
    for (int dir = 0; dir < 2; ++dir)
    {
        const bool isInput = dir == 0;
        for (int i = 0; i < instance->getBusCount (isInput); ++i)
        {
            auto* bus = instance->getBus (isInput, i);
            auto* b = new juce::DynamicObject();
            b->setProperty ("direction", isInput ? "input" : "output");
            b->setProperty ("name", bus->getName());
            b->setProperty ("layout", channelSetJson (bus->getCurrentLayout()));
            b->setProperty ("enabledByDefault", bus->isEnabledByDefault());
            buses.add (juce::var (b));
        }
    }
    root->setProperty ("buses", buses);
    root->setProperty ("parameters", describeParameters (*instance));

    juce::Array<juce::var> programs;
    for (int i = 0; i < instance->getNumPrograms(); ++i)
        programs.add (instance->getProgramName (i));
    root->setProperty ("programs", programs);
    root->setProperty ("currentProgram", instance->getCurrentProgram());
    return juce::var (root);
}

RenderResult PluginHost::render (const RenderJob& job)
{
    RenderResult result;
    // A new instance for each call, so nothing from an earlier render carries over. renderWith()
    // works on the caller's instance, which keeps the state, program and parameters it was given.
    auto instance = createInstance (job.sampleRate, job.blockSize, result.error);
    if (instance == nullptr)
        return result;
    return renderWith (*instance, job);
}

RenderResult PluginHost::renderWith (juce::AudioPluginInstance& instance, const RenderJob& job)
{
    RenderResult result;

    // Only the first bus in each direction is set; the others keep their layout. An output count
    // of 1 means mono and any other count stereo; for the input, 0 switches the bus off. The
    // layout has to be settled before prepareToPlay().
    auto layout = instance.getBusesLayout();
    if (! layout.outputBuses.isEmpty())
        layout.outputBuses.getReference (0) = job.outputChannels == 1 ? juce::AudioChannelSet::mono()
                                                                        : juce::AudioChannelSet::stereo();
    if (! layout.inputBuses.isEmpty())
        layout.inputBuses.getReference (0) = job.inputChannels == 0   ? juce::AudioChannelSet::disabled()
                                             : job.inputChannels == 1 ? juce::AudioChannelSet::mono()
                                                                       : juce::AudioChannelSet::stereo();
    if (! instance.setBusesLayout (layout))
    {
        result.error = "bus layout refused";
        return result;
    }

    // The order decides what wins: the saved state first, then the program, then the single
    // parameters, so that each later step can override the earlier ones. A negative program leaves
    // the current one in place.
    if (job.stateIn.getSize() > 0)
        instance.setStateInformation (job.stateIn.getData(), (int) job.stateIn.getSize());
    if (job.program >= 0)
        instance.setCurrentProgram (job.program);
    for (const auto& [key, value] : job.parameters)
    {
        if (! setParameterFromText (instance, key, value))
        {
            result.error = "unknown parameter " + key;
            return result;
        }
    }

    // The plug-in keeps a pointer to this local object, so every way out after setPlayHead() has
    // to pass the line that detaches it again.
    FixedPlayHead playHead;
    playHead.bpm = job.tempoBpm;
    playHead.sampleRate = job.sampleRate;
    instance.setPlayHead (&playHead);
    instance.setNonRealtime (! job.realtime);
    instance.setRateAndBufferSizeDetails (job.sampleRate, job.blockSize);
    instance.prepareToPlay (job.sampleRate, job.blockSize);

    const int outChannels = instance.getMainBusNumOutputChannels();
    const int inChannels = instance.getMainBusNumInputChannels();
    // Processing is done in place, so the block needs the larger of the input and output counts
    // over all buses, not just the main ones.
    const int bufferChannels = std::max (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
    juce::AudioBuffer<float> block (std::max (1, bufferChannels), job.blockSize);
    result.audio.setSize (std::max (1, outChannels), (int) job.numSamples);
    result.audio.clear();

    const auto messages = scheduleEvents (job.events);
    size_t next = 0;
    // Sorted in a copy since the job is const. The stable sort keeps changes at the same sample in
    // the order given, so the last one listed wins.
    auto changes = job.changes;
    std::stable_sort (changes.begin(), changes.end(),
                      [] (const ParameterChange& a, const ParameterChange& b) { return a.sample < b.sample; });
    size_t nextChange = 0;
    double sumSquares = 0.0;
    juce::MidiBuffer midi;

    for (juce::int64 pos = 0; pos < job.numSamples; pos += job.blockSize)
    {
        // The last block may be short: 1000 samples in blocks of 512 give 512 and then 488.
        // Resizing without reallocation reuses the memory for it.
        const int n = (int) std::min<juce::int64> (job.blockSize, job.numSamples - pos);
        block.setSize (block.getNumChannels(), n, false, false, true);
        block.clear();

        if (job.inputSineHz > 0.0 && inChannels > 0)
            for (int ch = 0; ch < inChannels; ++ch)
                for (int i = 0; i < n; ++i)
                    block.setSample (ch, i, (float) (job.inputSineLevel
                                                     * std::sin (2.0 * juce::MathConstants<double>::pi * job.inputSineHz
                                                                 * (double) (pos + i) / job.sampleRate)));

        midi.clear();
        while (next < messages.size() && messages[next].sample < pos + n)
        {
            // The offset counts from the start of the block: sample 600 in the block that begins
            // at 512 gets offset 88. An event with a negative time is sent at offset 0 of the
            // first block. Messages at or after the end of the render are not sent, releases
            // included.
            const auto offset = (int) std::max<juce::int64> (0, messages[next].sample - pos);
            midi.addEvent (messages[next].message, offset);
            ++next;
        }

        // Parameter changes have no offset within the block; one at sample 600 already applies to
        // the whole block from 512. A smaller block size therefore times them more finely.
        for (; nextChange < changes.size() && changes[nextChange].sample < pos + n; ++nextChange)
        {
            if (! setParameterFromText (instance, changes[nextChange].parameter, changes[nextChange].value))
            {
                result.error = "unknown parameter " + changes[nextChange].parameter;
                break;
            }
        }
        // Leaves the loop instead of returning, so that the resources are released and the play
        // head is detached. The result then holds the error together with the audio made so far.
        if (result.error.isNotEmpty())
            break;

        playHead.position = pos;
        instance.processBlock (block, midi);
        // Runs on the rendering thread, after the block is processed and before its samples are
        // added to the result.
        if (job.afterEachBlock)
            job.afterEachBlock();

        for (int ch = 0; ch < result.audio.getNumChannels(); ++ch)
        {
            const float* src = block.getReadPointer (std::min (ch, block.getNumChannels() - 1));
            for (int i = 0; i < n; ++i)
            {
                const float v = src[i];
                // A NaN or infinity is counted and its place stays at the zero set by clear(), so
                // peak, level and hash are not spoiled by it.
                if (! std::isfinite (v))
                {
                    ++result.nonFinite;
                    continue;
                }
                result.audio.setSample (ch, (int) pos + i, v);
                result.peak = std::max (result.peak, std::abs (v));
                sumSquares += (double) v * (double) v;
            }
        }
    }

    instance.releaseResources();
    instance.setPlayHead (nullptr);
    // Read after the last block, so the saved state includes the parameter changes made during the
    // render.
    instance.getStateInformation (result.stateOut);
    logRenderHash (result.audio);

    // The mean covers the full length asked for and all channels, with non-finite samples counting
    // as zero. An empty render gives 0 instead of a division by zero.
    const double count = (double) job.numSamples * result.audio.getNumChannels();
    result.rms = count > 0 ? std::sqrt (sumSquares / count) : 0.0;
    return result;
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    // The file stream would otherwise append to an existing file rather than replace its content.
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
    if (stream == nullptr)
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), 32, {}, 0));
    // The stream still belongs to the local pointer here and is freed with it; only a writer that
    // was made takes it over.
    if (writer == nullptr)
        return false;
    stream.release(); // owned by the writer now
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

namespace
{
// A position given in samples wins over one in seconds, and with neither the result is 0. Seconds
// are rounded to the nearest sample: 0.5 at 48000 Hz gives 24000.
juce::int64 timeField (const juce::var& obj, const char* secondsKey, const char* samplesKey, double sampleRate)
{
    if (obj.hasProperty (samplesKey))
        return (juce::int64) obj[samplesKey];
    return (juce::int64) std::llround ((double) obj.getProperty (secondsKey, 0.0) * sampleRate);
}
} // namespace

// Fields missing from the score keep the value already in the job, so a caller can set its
// defaults beforehand. Parameters and events are added to those already there. After a failure the
// job may be partly filled.
bool parseScore (const juce::var& json, RenderJob& job, juce::String& error)
{
    if (! json.isObject())
    {
        error = "the score is not a JSON object";
        return false;
    }

    // Read before anything else because the length and the event times given in seconds are
    // converted with it.
    job.sampleRate = (double) json.getProperty ("sampleRate", job.sampleRate);
    job.blockSize = (int) json.getProperty ("blockSize", job.blockSize);
    if (json.hasProperty ("seconds"))
        job.numSamples = (juce::int64) std::llround ((double) json["seconds"] * job.sampleRate);
    // Comes after the seconds, so an exact sample count overrides them when both are given.
    if (json.hasProperty ("samples"))
        job.numSamples = (juce::int64) json["samples"];
    job.program = (int) json.getProperty ("program", job.program);
    job.tempoBpm = (double) json.getProperty ("tempo", job.tempoBpm);
    job.outputChannels = (int) json.getProperty ("outputChannels", job.outputChannels);
    job.inputChannels = (int) json.getProperty ("inputChannels", job.inputChannels);
    if (auto* input = json["inputSine"].getDynamicObject())
    {
        job.inputSineHz = (double) input->getProperty ("hz");
        job.inputSineLevel = (double) input->getProperty ("level");
    }

    if (auto* params = json["parameters"].getDynamicObject())
        for (const auto& p : params->getProperties())
            job.parameters.emplace_back (p.name.toString(), p.value.toString());

    if (const auto* events = json["events"].getArray())
    {
        for (const auto& e : *events)
        {
            RenderEvent ev;
            const auto type = e["type"].toString();
            ev.channel = (int) e.getProperty ("channel", 1);
            ev.sample = timeField (e, "time", "sample", job.sampleRate);
            if (type == "note")
            {
                ev.type = RenderEvent::Type::note;
                ev.number = (int) e.getProperty ("key", 60);
                ev.value = (int) e.getProperty ("velocity", 100);
                ev.length = timeField (e, "length", "lengthSamples", job.sampleRate);
            }
            else if (type == "noteOn" || type == "noteOff")
            {
                ev.type = type == "noteOn" ? RenderEvent::Type::noteOn : RenderEvent::Type::noteOff;
                ev.number = (int) e.getProperty ("key", 60);
                // A note-on without a velocity gets an audible one, a release gets 0.
                ev.value = (int) e.getProperty ("velocity", type == "noteOn" ? 100 : 0);
            }
            else if (type == "cc")
            {
                ev.type = RenderEvent::Type::controller;
                ev.number = (int) e.getProperty ("controller", 1);
                ev.value = (int) e.getProperty ("value", 0);
            }
            else if (type == "pitchBend")
            {
                ev.type = RenderEvent::Type::pitchBend;
                // 8192 is the middle of the 14-bit range, where the wheel does not bend the pitch.
                ev.value = (int) e.getProperty ("value", 8192);
            }
            else if (type == "channelPressure")
            {
                ev.type = RenderEvent::Type::channelPressure;
                ev.value = (int) e.getProperty ("value", 0);
            }
            else if (type == "polyPressure")
            {
                ev.type = RenderEvent::Type::polyPressure;
                ev.number = (int) e.getProperty ("key", 60);
                ev.value = (int) e.getProperty ("value", 0);
            }
            else if (type == "sysex")
            {
                ev.type = RenderEvent::Type::sysex;
                juce::MemoryBlock bytes;
                // Characters that are not hex digits are skipped, so the bytes may be written with
                // spaces between them. The F0 and F7 frame is optional, as makeMessage() handles
                // both forms.
                bytes.loadFromHexString (e["bytes"].toString());
                ev.data = bytes;
            }
            else
            {
                // An unknown type ends the parsing rather than being skipped, so a misspelt event
                // cannot silently go missing from a render.
                error = "unknown event type " + type;
                return false;
            }
            job.events.push_back (ev);
        }
    }
    return true;
}

} // namespace veskhost
