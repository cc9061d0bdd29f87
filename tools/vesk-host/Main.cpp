// vesk-host: a small headless VST3 host for tests and the demo.
#include "HostSession.h"

#include <iostream>

namespace
{
void printUsage()
{
    std::cerr << "usage:\n"
                 "  vesk-host describe BUNDLE\n"
                 "  vesk-host render BUNDLE --out WAV [--score JSON] [--rate HZ] [--block N] [--seconds S]\n"
                 "            [--program N] [--set ID=VALUE]... [--note CH:KEY:VEL:START:LEN]...\n"
                 "            [--tempo BPM] [--state-in FILE] [--state-out FILE]\n"
                 "  vesk-host save-state BUNDLE FILE [--program N] [--set ID=VALUE]...\n"
                 "  vesk-host load-state BUNDLE FILE\n";
}

void printJson (const juce::var& v)
{
    std::cout << juce::JSON::toString (v, false).toStdString() << std::endl;
}

int fail (const juce::String& message)
{
    std::cerr << "vesk-host: " << message.toStdString() << std::endl;
    return 1;
}

struct Options
{
    juce::String outFile, scoreFile, stateIn, stateOut;
    veskhost::RenderJob job;
    double seconds = -1.0;
};

bool parseOptions (const juce::StringArray& args, int start, Options& o, juce::String& error)
{
    std::vector<juce::String> notes;
    for (int i = start; i < args.size(); ++i)
    {
        const auto& a = args[i];
        auto value = [&]() -> juce::String { return i + 1 < args.size() ? args[++i] : juce::String(); };
        if (a == "--out") o.outFile = value();
        else if (a == "--score") o.scoreFile = value();
        else if (a == "--rate") o.job.sampleRate = value().getDoubleValue();
        else if (a == "--block") o.job.blockSize = value().getIntValue();
        else if (a == "--seconds") o.seconds = value().getDoubleValue();
        else if (a == "--program") o.job.program = value().getIntValue();
        else if (a == "--tempo") o.job.tempoBpm = value().getDoubleValue();
        else if (a == "--state-in") o.stateIn = value();
        else if (a == "--state-out") o.stateOut = value();
        else if (a == "--note") notes.push_back (value());
        else if (a == "--set")
        {
            const auto kv = value();
            if (! kv.containsChar ('='))
            {
                error = "--set needs ID=VALUE";
                return false;
            }
            o.job.parameters.emplace_back (kv.upToFirstOccurrenceOf ("=", false, false),
                                            kv.fromFirstOccurrenceOf ("=", false, false));
        }
        else
        {
            error = "unknown option " + a;
            return false;
        }
    }

    if (o.scoreFile.isNotEmpty())
    {
        const auto text = juce::File::getCurrentWorkingDirectory().getChildFile (o.scoreFile).loadFileAsString();
        auto cliParams = o.job.parameters;
        o.job.parameters.clear();
        if (! veskhost::parseScore (juce::JSON::parse (text), o.job, error))
            return false;
        for (auto& p : cliParams)
            o.job.parameters.push_back (p);
    }

    if (o.seconds >= 0.0)
        o.job.numSamples = (juce::int64) std::llround (o.seconds * o.job.sampleRate);

    for (const auto& n : notes)
    {
        juce::StringArray f;
        f.addTokens (n, ":", {});
        if (f.size() != 5)
        {
            error = "--note needs CH:KEY:VEL:START:LEN";
            return false;
        }
        veskhost::RenderEvent e;
        e.type = veskhost::RenderEvent::Type::note;
        e.channel = f[0].getIntValue();
        e.number = f[1].getIntValue();
        e.value = f[2].getIntValue();
        e.sample = (juce::int64) std::llround (f[3].getDoubleValue() * o.job.sampleRate);
        e.length = (juce::int64) std::llround (f[4].getDoubleValue() * o.job.sampleRate);
        o.job.events.push_back (e);
    }

    if (o.stateIn.isNotEmpty()
        && ! juce::File::getCurrentWorkingDirectory().getChildFile (o.stateIn).loadFileAsData (o.job.stateIn))
    {
        error = "cannot read " + o.stateIn;
        return false;
    }
    return true;
}

int run (const juce::StringArray& args)
{
    if (args.size() < 2)
    {
        printUsage();
        return 2;
    }

    const auto command = args[0];
    veskhost::PluginHost host (juce::File::getCurrentWorkingDirectory().getChildFile (args[1]));
    juce::String error;

    if (command == "describe")
    {
        const auto json = host.describe (error);
        if (error.isNotEmpty())
            return fail (error);
        printJson (json);
        return 0;
    }

    if (command == "render" || command == "save-state" || command == "load-state")
    {
        Options o;
        int first = 2;
        juce::String stateFile;
        if (command != "render")
        {
            if (args.size() < 3)
            {
                printUsage();
                return 2;
            }
            stateFile = args[2];
            first = 3;
        }
        if (! parseOptions (args, first, o, error))
            return fail (error);

        if (command == "load-state")
        {
            auto instance = host.createInstance (o.job.sampleRate, o.job.blockSize, error);
            if (instance == nullptr)
                return fail (error);
            juce::MemoryBlock data;
            if (! juce::File::getCurrentWorkingDirectory().getChildFile (stateFile).loadFileAsData (data))
                return fail ("cannot read " + stateFile);
            instance->setStateInformation (data.getData(), (int) data.getSize());
            auto* obj = new juce::DynamicObject();
            obj->setProperty ("currentProgram", instance->getCurrentProgram());
            obj->setProperty ("parameters", veskhost::PluginHost::describeParameters (*instance));
            printJson (juce::var (obj));
            return 0;
        }

        if (command == "save-state")
        {
            o.job.numSamples = 0;
            o.stateOut = stateFile;
        }
        else if (o.outFile.isEmpty())
            return fail ("render needs --out WAV");

        const auto result = host.render (o.job);
        if (! result.ok())
            return fail (result.error);

        auto* obj = new juce::DynamicObject();
        if (o.outFile.isNotEmpty())
        {
            const auto wav = juce::File::getCurrentWorkingDirectory().getChildFile (o.outFile);
            if (! veskhost::writeWav (wav, result.audio, o.job.sampleRate))
                return fail ("cannot write " + wav.getFullPathName());
            obj->setProperty ("wav", wav.getFullPathName());
            obj->setProperty ("samples", result.audio.getNumSamples());
            obj->setProperty ("channels", result.audio.getNumChannels());
            obj->setProperty ("sampleRate", o.job.sampleRate);
            obj->setProperty ("peak", result.peak);
            obj->setProperty ("peakDb", juce::Decibels::gainToDecibels (result.peak, -200.0f));
            obj->setProperty ("rms", result.rms);
            obj->setProperty ("nonFinite", result.nonFinite);
        }
        if (o.stateOut.isNotEmpty())
        {
            const auto f = juce::File::getCurrentWorkingDirectory().getChildFile (o.stateOut);
            if (! f.replaceWithData (result.stateOut.getData(), result.stateOut.getSize()))
                return fail ("cannot write " + f.getFullPathName());
            obj->setProperty ("state", f.getFullPathName());
            obj->setProperty ("stateBytes", (juce::int64) result.stateOut.getSize());
        }
        printJson (juce::var (obj));
        return 0;
    }

    printUsage();
    return 2;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    return run (args);
}
