// The paths a host drives while the audio plays, as one table: each case plays the built bundle on
// its own audio thread, block by block in real time, while the main thread makes the host's
// actions. What the audio thread does before a block (MIDI, host automation) runs outside the
// checked context, as the host's own code; only the plug-in's process call is checked.
#include "RealtimeCases.h"

#include "engine/patch/ParameterTable.h"
#include "HostedState.h"
#include "HostSession.h"

#include <array>
#include <memory>

namespace vesktest
{

namespace
{
using veskhost::PluginHost;

// Notes as a player strikes them: a new key every few blocks, each held for a while, over a
// range of keys and velocities, on one channel or spread over MPE member channels.
class Phrase
{
public:
    Phrase (int everyBlocksIn, int holdBlocksIn, int firstChannelIn = 1, int lastChannelIn = 1)
        : everyBlocks (everyBlocksIn), holdBlocks (holdBlocksIn), firstChannel (firstChannelIn),
          lastChannel (lastChannelIn)
    {
    }

    void play (AudioBlock& block)
    {
        for (auto& note : sounding)
            if (note.key >= 0 && note.until <= block.index)
                release (block, note);

        if (block.index % everyBlocks != 0)
            return;
        const int step = (int) (block.index / everyBlocks);
        auto& note = sounding[(size_t) step % sounding.size()];
        if (note.key >= 0)
            release (block, note);
        note.key = 36 + (step * 7) % 61;
        note.channel = firstChannel + step % (lastChannel - firstChannel + 1);
        note.until = block.index + holdBlocks;
        block.midi.addEvent (juce::MidiMessage::noteOn (note.channel, note.key, (juce::uint8) (20 + (step * 37) % 108)),
                             (step * 13) % block.numSamples);
    }

    // Every sounding note's channel, for expression on the notes that sound.
    template <typename Each>
    void forEachChannel (Each&& each) const
    {
        for (const auto& note : sounding)
            if (note.key >= 0)
                each (note.channel, note.key);
    }

private:
    struct Note
    {
        int key = -1;
        int channel = 1;
        juce::int64 until = 0;
    };

    static void release (AudioBlock& block, Note& note)
    {
        block.midi.addEvent (juce::MidiMessage::noteOff (note.channel, note.key), 0);
        note.key = -1;
    }

    int everyBlocks, holdBlocks, firstChannel, lastChannel;
    std::array<Note, 12> sounding {};
};

// The plug-in's own parameters as the host lists them: all but the client's MIDI-controller
// parameters, its bypass and its program parameter, which cases of their own drive.
std::vector<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& instance)
{
    std::vector<juce::AudioProcessorParameter*> own;
    for (auto* p : instance.getParameters())
        if (p != instance.getBypassParameter() && ! p->getName (64).startsWith ("MIDI CC") && p->getName (64) != "Program")
            own.push_back (p);
    return own;
}

// Host automation on the audio thread: each parameter swept through its range alone (the ends,
// the middle, fractions that land on every few steps of a choice), then back to its default; then
// a stretch in which a dozen parameters take random values in every block. Over and over.
class HostAutomation
{
public:
    explicit HostAutomation (std::vector<juce::AudioProcessorParameter*> parametersIn)
        : parameters (std::move (parametersIn))
    {
    }

    void play (AudioBlock& block)
    {
        const juce::int64 sweep = (juce::int64) parameters.size() * (juce::int64) std::size (sweepValues);
        const juce::int64 at = block.index % (sweep + randomBlocks);
        if (at < sweep)
        {
            auto* p = parameters[(size_t) (at / (juce::int64) std::size (sweepValues))];
            const auto step = (size_t) (at % (juce::int64) std::size (sweepValues));
            p->setValueNotifyingHost (step + 1 < std::size (sweepValues) ? sweepValues[step] : p->getDefaultValue());
            return;
        }
        for (int i = 0; i < 12; ++i)
            parameters[(size_t) random.nextInt ((int) parameters.size())]->setValueNotifyingHost (random.nextFloat());
        if (at + 1 == sweep + randomBlocks)
            for (auto* p : parameters)
                p->setValueNotifyingHost (p->getDefaultValue());
    }

    size_t size() const { return parameters.size(); }

private:
    static constexpr float sweepValues[] = { 0.0f, 1.0f, 0.5f, 0.25f, 0.75f, 0.1f, 0.9f, 1.0f / 3.0f, 2.0f / 3.0f,
                                             0.05f, 0.95f, 0.6f, -1.0f /* the default */ };
    static constexpr juce::int64 randomBlocks = 600;

    std::vector<juce::AudioProcessorParameter*> parameters;
    juce::Random random { 7 };
};

bool setParameter (RealtimeSession& session, const char* id, const char* value, juce::String& error)
{
    session.action (juce::String ("set ") + id + " to " + value);
    if (! PluginHost::setParameterFromText (session.plugin(), id, value))
    {
        error = juce::String ("no parameter ") + id;
        return false;
    }
    return true;
}

// A system-exclusive message as the host hands it over, F0 ... F7.
juce::MidiMessage sysex (const std::vector<juce::uint8>& body)
{
    static const juce::uint8 none = 0;
    return juce::MidiMessage::createSysExMessage (body.empty() ? &none : body.data(), (int) body.size());
}

// A MIDI Tuning Standard bulk dump: every key a few cents off equal temperament.
std::vector<juce::uint8> bulkDump (int program)
{
    std::vector<juce::uint8> m { 0x7e, 0x7f, 0x08, 0x01, (juce::uint8) program };
    for (int i = 0; i < 16; ++i)
        m.push_back ((juce::uint8) ('A' + i));
    for (int key = 0; key < 128; ++key)
    {
        m.push_back ((juce::uint8) key);
        m.push_back ((juce::uint8) ((key * 5 + program) % 128));
        m.push_back ((juce::uint8) ((key * 11) % 128));
    }
    juce::uint8 sum = 0;
    for (auto b : m)
        sum ^= b;
    m.push_back ((juce::uint8) (sum & 0x7f));
    return m;
}

// A single-note tuning change of this many keys, real-time or not; unchanged keys carry 7F 7F 7F.
std::vector<juce::uint8> singleNoteChange (int keys, bool realtime, bool unchanged)
{
    std::vector<juce::uint8> m { (juce::uint8) (realtime ? 0x7f : 0x7e), 0x7f, 0x08, 0x02, 0x00, (juce::uint8) keys };
    for (int k = 0; k < keys; ++k)
    {
        const int key = (36 + k * 5) % 128;
        m.push_back ((juce::uint8) key);
        if (unchanged)
            m.insert (m.end(), { 0x7f, 0x7f, 0x7f });
        else
            m.insert (m.end(), { (juce::uint8) key, (juce::uint8) ((k * 17) % 128), 0x40 });
    }
    return m;
}

// Seven-bit bytes that are no tuning message (another maker's ID first).
std::vector<juce::uint8> junk (int size, int seed)
{
    juce::Random random (seed);
    std::vector<juce::uint8> m ((size_t) size);
    for (auto& b : m)
        b = (juce::uint8) random.nextInt (128);
    if (size > 0)
        m[0] = 0x43;
    return m;
}

// Every kind and size of system-exclusive message: tuning messages whole, short and over-long,
// junk from empty to 20 kB.
std::vector<juce::MidiMessage> sysexMessages()
{
    std::vector<juce::MidiMessage> all;
    for (int program : { 0, 5, 127 })
        all.push_back (sysex (bulkDump (program)));
    auto shortDump = bulkDump (1);
    shortDump.resize (404);
    all.push_back (sysex (shortDump));
    auto longDump = bulkDump (2);
    longDump.resize (600, 0x11);
    all.push_back (sysex (longDump));
    for (int keys : { 1, 2, 16, 127 })
        for (bool realtime : { true, false })
            all.push_back (sysex (singleNoteChange (keys, realtime, false)));
    all.push_back (sysex (singleNoteChange (8, true, true)));
    auto countTooLarge = singleNoteChange (3, true, false);
    countTooLarge[5] = 100;
    all.push_back (sysex (countTooLarge));
    int seed = 1;
    for (int size : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 64, 127, 128, 255, 256, 512, 1000, 1024, 2048, 4096,
                      8192, 16384, 20480 })
        all.push_back (sysex (junk (size, seed++)));
    std::vector<juce::uint8> mtsHeaderOnly { 0x7e, 0x7f, 0x08 };
    all.push_back (sysex (mtsHeaderOnly));
    return all;
}

//==============================================================================
void everyProgramWithNotes (RealtimeSession& session, juce::String& error)
{
    session.play ([phrase = Phrase (10, 40)] (AudioBlock& block) mutable { phrase.play (block); });
    for (int program = 0; program < session.plugin().getNumPrograms(); ++program)
    {
        session.action ("program " + juce::String (program));
        session.plugin().setCurrentProgram (program);
        if (session.plugin().getCurrentProgram() != program)
        {
            error = "program " + juce::String (program) + " was not taken";
            return;
        }
        session.waitBlocks (150);
    }
}

void programChangesWhilePlaying (RealtimeSession& session, juce::String&)
{
    // Notes held under the pedal ring into every change.
    session.play ([phrase = Phrase (4, 200)] (AudioBlock& block) mutable {
        if (block.index % 300 == 0)
            block.midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 0);
        if (block.index % 300 == 250)
            block.midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 0), 0);
        phrase.play (block);
    });
    juce::Random random (3);
    const int programs = session.plugin().getNumPrograms();
    for (int change = 0; change < 80; ++change)
    {
        // Now and then program 0, and the program already chosen again.
        const int program = change % 9 == 0 ? 0 : change % 7 == 0 ? session.plugin().getCurrentProgram()
                                                                   : random.nextInt (programs);
        session.action ("program " + juce::String (program));
        session.plugin().setCurrentProgram (program);
        session.waitBlocks (1 + random.nextInt (24));
    }
}

void automateEveryParameter (RealtimeSession& session, juce::String& error, bool withEditor)
{
    HostAutomation automation (ownParameters (session.plugin()));
    if ((int) automation.size() != vesk::numParameters)
    {
        error = "the host lists " + juce::String ((int) automation.size()) + " parameters of the plug-in's own, not "
                + juce::String (vesk::numParameters);
        return;
    }
    session.action ("host automation of every parameter");
    session.play ([automation, phrase = Phrase (8, 30)] (AudioBlock& block) mutable {
        phrase.play (block);
        automation.play (block);
    });

    const int sweepBlocks = (int) automation.size() * 13 + 600;
    if (! withEditor)
    {
        session.waitBlocks (sweepBlocks);
        return;
    }

    // Every page's controls in view for a part of the sweep, the editor opened and closed while
    // the automation plays.
    session.waitBlocks (100);
    if (! session.openEditor (error))
        return;
    for (const auto& page : veskhost::EditorLayout::pageNames())
    {
        session.action ("automation with the editor on page " + page);
        if (! session.editor()->clickPage (page, error))
            return;
        session.waitBlocks (sweepBlocks / 6);
    }
    session.closeEditor();
    session.waitBlocks (100);
}

void automationWithoutEditor (RealtimeSession& session, juce::String& error)
{
    automateEveryParameter (session, error, false);
}

void automationWithEditorOpen (RealtimeSession& session, juce::String& error)
{
    automateEveryParameter (session, error, true);
}

void systemExclusive (RealtimeSession& session, juce::String&)
{
    const auto messages = sysexMessages();
    session.action ("system-exclusive messages while notes play");
    session.play ([messages, phrase = Phrase (6, 40)] (AudioBlock& block) mutable {
        phrase.play (block);
        const auto at = (size_t) block.index % (messages.size() + 1);
        if (at < messages.size())
        {
            block.midi.addEvent (messages[at], (int) (block.index * 7 % block.numSamples));
            return;
        }
        // All of them in one block, 57 in all with a second round of the tuning messages.
        for (size_t i = 0; i < messages.size(); ++i)
            block.midi.addEvent (messages[i], (int) (i % (size_t) block.numSamples));
        for (size_t i = 0; i + messages.size() < 57; ++i)
            block.midi.addEvent (messages[i % 15], block.numSamples - 1);
    });
    session.waitBlocks ((int) (messages.size() + 1) * 40);
}

void mpeExpression (RealtimeSession& session, juce::String& error)
{
    if (! setParameter (session, "mpeEnabled", "1", error))
        return;
    session.play ([phrase = Phrase (3, 60, 2, 16)] (AudioBlock& block) mutable {
        phrase.play (block);
        const int t = (int) block.index;
        // Per-note bend, pressure and slide on every sounding member channel, and the master
        // channel's bend, mod wheel and pedal now and then.
        phrase.forEachChannel ([&] (int channel, int key) {
            block.midi.addEvent (juce::MidiMessage::pitchWheel (channel, 8192 + (int) (6000.0 * std::sin (0.05 * (t + channel)))), 1);
            block.midi.addEvent (juce::MidiMessage::channelPressureChange (channel, (t * 3 + channel) % 128), 2);
            block.midi.addEvent (juce::MidiMessage::controllerEvent (channel, 74, (t * 5 + channel) % 128), 3);
            block.midi.addEvent (juce::MidiMessage::aftertouchChange (channel, key, (t * 7) % 128), 4);
        });
        if (t % 16 == 0)
        {
            block.midi.addEvent (juce::MidiMessage::pitchWheel (1, (t * 97) % 16384), 0);
            block.midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, (t / 16) % 128), 0);
            block.midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, (t / 16) % 2 == 0 ? 127 : 0), 0);
        }
    });
    for (const char* range : { "0", "1", "2" })
    {
        if (! setParameter (session, "mpePitchRange", range, error))
            return;
        session.waitBlocks (700);
    }
    // The same expression with MPE off: every channel plays as the master.
    if (! setParameter (session, "mpeEnabled", "0", error))
        return;
    session.waitBlocks (700);
}

void arpeggiator (RealtimeSession& session, juce::String& error)
{
    session.setTransport (true, 128.0);
    if (! setParameter (session, "arpEnabled", "1", error))
        return;
    // A chord held, struck again now and then, the pedal up and down.
    session.play ([] (AudioBlock& block) {
        const int t = (int) (block.index % 200);
        if (t == 0)
            for (int key : { 48, 55, 60, 64, 67 })
                block.midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) (60 + key)), key % block.numSamples);
        if (t == 150)
            for (int key : { 48, 55, 60, 64, 67 })
                block.midi.addEvent (juce::MidiMessage::noteOff (1, key), 0);
        if (t == 120)
            block.midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 0);
        if (t == 190)
            block.midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 0), 0);
    });

    for (int mode = 0; mode < 10; ++mode)
    {
        const auto text = juce::String (mode);
        if (! setParameter (session, "arpMode", text.toRawUTF8(), error)
            || ! setParameter (session, "arpDiv", juce::String ((mode * 5) % 13).toRawUTF8(), error)
            || ! setParameter (session, "arpOctaves", juce::String (1 + mode % 4).toRawUTF8(), error))
            return;
        session.waitBlocks (150);
    }
    for (const auto& [id, value] : std::initializer_list<std::pair<const char*, const char*>> {
             { "arpLatch", "1" }, { "arpSwing", "0.5" }, { "arpGate", "1.2" }, { "arpSync", "0" }, { "arpBpm", "240" },
             { "arpLatch", "0" }, { "arpSync", "1" } })
    {
        if (! setParameter (session, id, value, error))
            return;
        session.waitBlocks (150);
    }
    // The transport stops and starts, then the host gives no tempo at all.
    session.action ("transport stopped");
    session.setTransport (false, 128.0);
    session.waitBlocks (150);
    session.action ("transport playing");
    session.setTransport (true, 90.0);
    session.waitBlocks (150);
    session.action ("no tempo from the host");
    session.setTransport (false, 0.0);
    session.waitBlocks (150);
}

void stateRestoresWhilePlaying (RealtimeSession& session, juce::String& error)
{
    // States saved from this instance before the audio starts: programs, one with the arpeggiator
    // and its step lane, one with a Scala tuning and keyboard mapping in force.
    auto& plugin = session.plugin();
    std::vector<juce::MemoryBlock> states;
    for (int program : { 3, 17, 42, 68, 99 })
    {
        plugin.setCurrentProgram (program);
        states.emplace_back();
        plugin.getStateInformation (states.back());
    }
    const juce::File scale ("/usr/share/yoshimi/examples/Microtonal Tuning Demo.scl");
    const juce::File mapping ("/usr/share/yoshimi/examples/Microtonal Keymap Demo.kbm");
    if (! scale.existsAsFile() || ! mapping.existsAsFile())
    {
        error = "no " + scale.getFullPathName() + " (scripts/setup.sh installs yoshimi-data)";
        return;
    }
    auto xml = pluginStateXml (plugin);
    if (xml == nullptr)
    {
        error = "the plug-in's state could not be read";
        return;
    }
    xml->setAttribute ("customSclText", scale.loadFileAsString());
    xml->setAttribute ("customKbmText", mapping.loadFileAsString());
    xml->setAttribute ("arpStepRatchet", "1,2,3,1,2,3,1,2,3,1,2,3,1,2,3,4");
    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
    {
        if (param->getStringAttribute ("id") == "tuningScale")
            param->setAttribute ("value", 16);
        if (param->getStringAttribute ("id") == "arpEnabled")
            param->setAttribute ("value", 1);
    }
    restorePluginXml (plugin, *xml);
    states.emplace_back();
    plugin.getStateInformation (states.back());
    plugin.setCurrentProgram (0);

    session.setTransport (true, 120.0);
    session.play ([phrase = Phrase (5, 50)] (AudioBlock& block) mutable { phrase.play (block); });
    juce::Random random (11);
    for (int restore = 0; restore < 36; ++restore)
    {
        const auto& state = states[(size_t) restore % states.size()];
        session.action ("state restore " + juce::String (restore) + " (state " + juce::String (restore % (int) states.size()) + ")");
        plugin.setStateInformation (state.getData(), (int) state.getSize());
        session.waitBlocks (5 + random.nextInt (60));
        // The host saves the project while it plays.
        session.action ("state save");
        juce::MemoryBlock saved;
        plugin.getStateInformation (saved);
        session.waitBlocks (5);
    }
}

void panicFromTheEditor (RealtimeSession& session, juce::String& error)
{
    const juce::Rectangle<float> panicButton (826, 8, 46, 26);
    session.play ([phrase = Phrase (3, 400)] (AudioBlock& block) mutable {
        if (block.index == 0)
            block.midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 0);
        phrase.play (block);
    });
    session.waitBlocks (50);
    if (! session.openEditor (error))
        return;
    auto* freeze = PluginHost::findParameter (session.plugin(), "modalFreeze");
    if (freeze == nullptr)
    {
        error = "no parameter modalFreeze";
        return;
    }
    for (int press = 0; press < 6; ++press)
    {
        // PANIC turns the freeze off: a freeze turned on first shows that the click was taken.
        if (! setParameter (session, "modalFreeze", "1", error))
            return;
        session.waitBlocks (60);
        session.action ("PANIC " + juce::String (press));
        if (! session.clickDesign (panicButton.getCentre(), error))
            return;
        for (int i = 0; i < 200 && freeze->getValue() > 0.5f; ++i)
            session.waitBlocks (10);
        if (freeze->getValue() > 0.5f)
        {
            error = "PANIC was not taken";
            return;
        }
        session.waitBlocks (100);
    }
    session.closeEditor();
}

void hostResetAndAllSoundOff (RealtimeSession& session, juce::String&)
{
    // All sound off and all notes off from the MIDI stream, among held notes.
    session.play ([phrase = Phrase (3, 300)] (AudioBlock& block) mutable {
        phrase.play (block);
        if (block.index % 200 == 100)
            block.midi.addEvent (juce::MidiMessage::allSoundOff (1), 5);
        if (block.index % 200 == 199)
            block.midi.addEvent (juce::MidiMessage::allNotesOff (1), block.numSamples - 1);
    });
    for (int reset = 0; reset < 8; ++reset)
    {
        session.waitBlocks (150);
        session.action ("host reset " + juce::String (reset));
        session.plugin().reset();
    }
    session.waitBlocks (150);
}

void bypassOnAndOff (RealtimeSession& session, juce::String& error)
{
    auto* bypass = session.plugin().getBypassParameter();
    if (bypass == nullptr)
    {
        error = "the host sees no bypass parameter";
        return;
    }
    // First the host's bypassed call, on and off, with notes, releases and tuning messages
    // arriving while it is on; then the host's bypass parameter.
    const auto tuning = sysex (singleNoteChange (4, true, false));
    session.play ([phrase = Phrase (5, 25), tuning] (AudioBlock& block) mutable {
        phrase.play (block);
        block.bypassed = block.index < 1200 && (block.index / 60) % 2 == 1;
        if (block.index % 45 == 7)
            block.midi.addEvent (tuning, 3);
    });
    session.action ("the host's bypassed call on and off");
    session.waitBlocks (1200);
    for (int toggle = 0; toggle < 12; ++toggle)
    {
        session.action (toggle % 2 == 0 ? "bypass parameter on" : "bypass parameter off");
        bypass->setValueNotifyingHost (toggle % 2 == 0 ? 1.0f : 0.0f);
        session.waitBlocks (70);
    }
}
} // namespace

const std::vector<RealtimeCase>& realtimeCases()
{
    static const std::vector<RealtimeCase> cases {
        { "every_program_with_notes", 32, false, everyProgramWithNotes },
        { "program_changes_while_playing", 64, false, programChangesWhilePlaying },
        { "automation", 64, false, automationWithoutEditor },
        { "automation_editor_open", 64, true, automationWithEditorOpen },
        { "sysex", 64, false, systemExclusive },
        { "mpe", 32, false, mpeExpression },
        { "arpeggiator", 64, false, arpeggiator },
        { "state_restores", 64, false, stateRestoresWhilePlaying },
        { "panic", 64, true, panicFromTheEditor },
        { "reset", 64, false, hostResetAndAllSoundOff },
        { "bypass", 64, false, bypassOnAndOff },
    };
    return cases;
}

} // namespace vesktest
