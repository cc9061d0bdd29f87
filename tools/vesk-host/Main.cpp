// vesk-host: a small headless VST3 host for tests and the demo.
#include "EditorWindow.h"
#include "HeadlessDisplay.h"
#include "HostSession.h"

#include <iostream>
#include <optional>

namespace
{
// Goes to stderr so that stdout carries nothing but the JSON result. Callers follow it with exit
// code 2, which sets a malformed command line apart from the 1 that fail gives.
void printUsage()
{
    std::cerr << "usage:\n"
                 "  vesk-host describe BUNDLE\n"
                 "  vesk-host render BUNDLE --out WAV [--score JSON] [--rate HZ] [--block N] [--seconds S]\n"
                 "            [--program N] [--set ID=VALUE]... [--note CH:KEY:VEL:START:LEN]...\n"
                 "            [--tempo BPM] [--state-in FILE] [--state-out FILE]\n"
                 "  vesk-host save-state BUNDLE FILE [--program N] [--set ID=VALUE]...\n"
                 "  vesk-host load-state BUNDLE FILE\n"
                 "  vesk-host screenshot BUNDLE --out PNG [--size WIDTHxHEIGHT] [--page ENGINE|MOD|FX|ARP|TUNE|INFO]\n"
                 "            [--click X,Y] [--hover X,Y] [--hold X,Y] [--screen]\n";
}

// Passing false spreads the JSON over several lines.
void printJson (const juce::var& v)
{
    std::cout << juce::JSON::toString (v, false).toStdString() << std::endl;
}

// Returns the exit code 1 itself, so a caller can report and leave in one statement with "return
// fail (...)".
int fail (const juce::String& message)
{
    std::cerr << "vesk-host: " << message.toStdString() << std::endl;
    return 1;
}

// File names stay as typed and are resolved against the working directory where they are used. The
// length stays in seconds, with a negative value meaning "not given", because turning it into
// samples needs the final sample rate.
struct Options
{
    juce::String outFile, scoreFile, stateIn, stateOut;
    veskhost::RenderJob job;
    double seconds = -1.0;
};

// Fills o from the arguments at index start onwards and returns false with the reason in error. It
// works in two passes: the loop only collects, then the score, the length, the notes and the state
// file are applied in that order, so the position of an option on the command line does not matter
// to them.
bool parseOptions (const juce::StringArray& args, int start, Options& o, juce::String& error)
{
    // Kept as text until the loop and the score are done, because START and LEN are in seconds and
    // a later --rate would change their sample positions.
    std::vector<juce::String> notes;
    for (int i = start; i < args.size(); ++i)
    {
        const auto& a = args[i];
        // Takes the next argument and moves i past it, so the loop does not read a value as an
        // option. An option at the very end gets an empty string.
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
            // Splits at the first '=' only, so a value may contain more of them: "a=b=c" sets "a"
            // to "b=c".
            o.job.parameters.emplace_back (kv.upToFirstOccurrenceOf ("=", false, false),
                                            kv.fromFirstOccurrenceOf ("=", false, false));
        }
        else
        {
            error = "unknown option " + a;
            return false;
        }
    }

    // The score is parsed into the job that already holds the command line's settings. The --set
    // entries are put aside first and appended afterwards, so they stand behind whatever
    // parameters parseScore adds to the list.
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

    // Runs after the score, so an explicit --seconds replaces any length set there; 0 counts as
    // given. For example, 1.5 seconds at 48000 Hz become 72000 samples.
    if (o.seconds >= 0.0)
        o.job.numSamples = (juce::int64) std::llround (o.seconds * o.job.sampleRate);

    // Adds the notes behind the events already in the job, without sorting them. "1:60:100:0.5:1"
    // at 48000 Hz becomes channel 1, key 60, velocity 100, starting at sample 24000 and lasting
    // 48000 samples.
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

    // The file is read only when --state-in was given, since && stops at an empty name. A file
    // that cannot be read ends the command here, before a plug-in is loaded.
    if (o.stateIn.isNotEmpty()
        && ! juce::File::getCurrentWorkingDirectory().getChildFile (o.stateIn).loadFileAsData (o.job.stateIn))
    {
        error = "cannot read " + o.stateIn;
        return false;
    }
    return true;
}

// The optionals tell "not given" apart from a real value such as the point 0,0.
struct ShotOptions
{
    juce::String outFile, page;
    std::optional<juce::Point<int>> size;
    std::optional<juce::Point<float>> click, hover, hold; // design units
    bool wholeScreen = false;

    // True when the pointer is to be used at all; screenshot then lets the editor settle and takes
    // a new picture.
    bool acts() const { return click.has_value() || hover.has_value() || hold.has_value(); }
};

// "X,Y" in design units, as a point.
std::optional<juce::Point<float>> parseDesignPoint (const juce::String& text)
{
    // Without a comma x would be the whole text and y empty; with a second comma y would still
    // contain one. Both are turned down below.
    const auto x = text.upToFirstOccurrenceOf (",", false, true).trim();
    const auto y = text.fromFirstOccurrenceOf (",", false, true).trim();
    // Digits and dots only, so signs and exponents are refused: "-5,10" gives no point. The length
    // limit keeps the numbers small.
    const auto isNumber = [] (const juce::String& t) {
        return t.isNotEmpty() && t.length() <= 8 && t.containsOnly ("0123456789.");
    };
    if (! text.containsChar (',') || ! isNumber (x) || ! isNumber (y))
        return std::nullopt;
    return juce::Point<float> (x.getFloatValue(), y.getFloatValue());
}

// Starts at index 2, behind the command and the bundle. What can be checked without the plug-in is
// checked here, so a mistyped option fails before a display is started.
bool parseShotOptions (const juce::StringArray& args, ShotOptions& o, juce::String& error)
{
    for (int i = 2; i < args.size(); ++i)
    {
        const auto& a = args[i];
        // Handled before the value is fetched because it takes none; otherwise it would swallow
        // the option that follows it.
        if (a == "--screen")
        {
            o.wholeScreen = true;
            continue;
        }
        const auto value = i + 1 < args.size() ? args[++i] : juce::String();
        if (a == "--click" || a == "--hover" || a == "--hold")
        {
            // The three pointer options share this parse, and the nested conditional below picks
            // the member that receives the point.
            const auto point = parseDesignPoint (value);
            if (! point.has_value())
            {
                error = a + " needs X,Y in the editor's 960 x 560 design units, for example 480,300";
                return false;
            }
            (a == "--click" ? o.click : a == "--hover" ? o.hover : o.hold) = point;
        }
        else if (a == "--out")
            o.outFile = value;
        else if (a == "--page")
            o.page = value.toUpperCase();
        else if (a == "--size")
        {
            // The final true ignores case, so "1920X1120" works as well. At most five digits per
            // side keeps getIntValue far from overflowing.
            const auto w = value.upToFirstOccurrenceOf ("x", false, true);
            const auto h = value.fromFirstOccurrenceOf ("x", false, true);
            const auto isCount = [] (const juce::String& t) {
                return t.isNotEmpty() && t.length() <= 5 && t.containsOnly ("0123456789");
            };
            if (! isCount (w) || ! isCount (h))
            {
                error = "--size needs WIDTHxHEIGHT, for example 1920x1120";
                return false;
            }
            o.size = juce::Point<int> (w.getIntValue(), h.getIntValue());
        }
        else
        {
            error = "unknown option " + a;
            return false;
        }
    }
    if (o.outFile.isEmpty())
    {
        error = "screenshot needs --out PNG";
        return false;
    }
    // The page name was put in upper case above, so "fx" is looked up as "FX". tabBounds serves
    // only as a test for existence here.
    if (o.page.isNotEmpty() && ! veskhost::EditorLayout::tabBounds (o.page).has_value())
    {
        error = "unknown page " + o.page + " (pages: " + veskhost::EditorLayout::pageNames().joinIntoString (", ") + ")";
        return false;
    }
    return true;
}

// Opens the editor, applies size, page and pointer actions in that order, then writes the last
// picture taken and prints a JSON summary. The framework must already be running with a display;
// runScreenshot sees to both. Returns the process exit code.
int screenshot (veskhost::PluginHost& host, const ShotOptions& o)
{
    juce::String error;
    auto instance = host.createInstance (48000.0, 512, error);
    if (instance == nullptr)
        return fail (error);

    // These two are declared outside the inner block because they are needed after the window has
    // closed.
    bool pageShown = false;
    juce::Image picture;
    {
        // The window works on the instance by reference, so the inner block makes sure it is gone
        // before the instance is released further down.
        auto window = veskhost::EditorWindow::open (*instance, error);
        if (window == nullptr)
            return fail (error);

        constexpr int paintTimeoutMs = 5000;
        // Waiting for a first picture shows that the editor has painted before anything is
        // clicked. The picture is also what the page click is compared with.
        picture = window->waitForPicture (paintTimeoutMs);
        if (! picture.isValid())
            return fail ("the editor showed nothing within 5 seconds");

        // A new picture is needed after the resize, both as the result and so that the page click
        // is not compared with one of the old size.
        if (o.size.has_value())
        {
            window->resize (o.size->x, o.size->y);
            picture = window->waitForPicture (paintTimeoutMs);
            if (! picture.isValid())
                return fail ("the editor showed nothing within 5 seconds of the resize");
        }

        if (o.page.isNotEmpty())
        {
            if (! window->clickPage (o.page, error))
                return fail (error);
            // Hands over the earlier picture to wait for one that differs from it. Running out of
            // time is no failure: the earlier picture is kept, a warning goes to stderr and the
            // JSON reports pageShown as false.
            const auto pagePicture = window->waitForPicture (2000, &picture);
            pageShown = pagePicture.isValid();
            if (pageShown)
                picture = pagePicture;
            else
                std::cerr << "vesk-host: the picture did not change after the click on " << o.page << "\n";
        }

        // A click (to open a menu), then the pointer resting on a point or holding its button
        // down there; the picture is taken once a tooltip would have shown and all is still.
        if (o.acts())
        {
            // Asks for the window size at each call, so the points follow a --size applied above.
            const auto at = [&] (juce::Point<float> p) {
                return veskhost::EditorLayout::designToWindow (p, window->getSize());
            };
            // The first action that fails stops the ones after it, and error keeps its reason.
            // With both --hover and --hold, the pointer ends at the hold point.
            bool ok = true;
            if (o.click.has_value())
                ok = window->click (at (*o.click), error);
            if (ok && o.hover.has_value())
                ok = window->moveTo (at (*o.hover), error);
            // The pointer has to arrive before the button goes down, or the press would land on
            // its previous position.
            if (ok && o.hold.has_value())
                ok = window->moveTo (at (*o.hold), error) && window->holdButton (true, error);
            if (! ok)
                return fail (error);
            veskhost::EditorWindow::pump (1200);
        }
        // --screen alone also needs a new picture, since the ones above were taken without the
        // whole-screen flag. The nullptr means there is no earlier picture to differ from.
        if (o.acts() || o.wholeScreen)
        {
            picture = window->waitForPicture (paintTimeoutMs, nullptr, o.wholeScreen);
            if (! picture.isValid())
                return fail ("the editor did not settle within 5 seconds");
        }
        // Released only after the picture is taken, so that the picture shows the pressed state.
        // The result is ignored because the picture is already in hand.
        if (o.hold.has_value())
            window->holdButton (false, error);
    }
    instance.reset();

    const auto png = juce::File::getCurrentWorkingDirectory().getChildFile (o.outFile);
    // createOutputStream appends to an existing file, so an old one has to go first or the new
    // image would land behind its bytes.
    png.deleteFile();
    juce::PNGImageFormat format;
    std::unique_ptr<juce::FileOutputStream> stream (png.createOutputStream());
    // The null test comes first because the second half dereferences the stream. Converting to RGB
    // drops any alpha channel.
    if (stream == nullptr || ! format.writeImageToStream (picture.convertedToFormat (juce::Image::RGB), *stream))
        return fail ("cannot write " + png.getFullPathName());
    // Closes the file, so it is complete before the JSON names it.
    stream.reset();

    // The object is reference counted; the var made from it for printing takes ownership and frees
    // it.
    auto* obj = new juce::DynamicObject();
    obj->setProperty ("png", png.getFullPathName());
    obj->setProperty ("width", picture.getWidth());
    obj->setProperty ("height", picture.getHeight());
    if (o.page.isNotEmpty())
    {
        obj->setProperty ("page", o.page);
        obj->setProperty ("pageShown", pageShown);
    }
    printJson (juce::var (obj));
    return 0;
}

// Runs every command except screenshot, which main sends elsewhere. Returns 0 on success, 1 when a
// step failed and 2 when the command line has the wrong shape.
int run (const juce::StringArray& args)
{
    if (args.size() < 2)
    {
        printUsage();
        return 2;
    }

    const auto command = args[0];
    // A relative path is resolved against the working directory, while getChildFile takes an
    // absolute one as it stands.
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
        // The two state commands have the file as a positional argument, so their options begin
        // one place later than those of render.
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

        // Loads a state and prints what the plug-in then reports, without rendering. Of the parsed
        // options only the sample rate and block size are used here.
        if (command == "load-state")
        {
            auto instance = host.createInstance (o.job.sampleRate, o.job.blockSize, error);
            if (instance == nullptr)
                return fail (error);
            juce::MemoryBlock data;
            if (! juce::File::getCurrentWorkingDirectory().getChildFile (stateFile).loadFileAsData (data))
                return fail ("cannot read " + stateFile);
            instance->setStateInformation (data.getData(), (int) data.getSize());
            // Program and parameters are queried after the state has been handed over, so that the
            // output describes the loaded state.
            auto* obj = new juce::DynamicObject();
            obj->setProperty ("currentProgram", instance->getCurrentProgram());
            obj->setProperty ("parameters", veskhost::PluginHost::describeParameters (*instance));
            printJson (juce::var (obj));
            return 0;
        }

        // Saving a state is a render of zero samples: the job still carries its program and
        // parameters, and the state comes back in the result. The length is set here, after the
        // options, so a score or --seconds cannot bring audio back.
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

        // The summary holds only what was written: the audio figures need --out and the state
        // entries need a state file, so save-state without --out reports the state alone.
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
            // The floor of -200 dB keeps silence finite, as JSON has no infinity: a peak of 0
            // gives -200, a peak of 0.5 about -6.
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

    // Reached by an unknown command that came with at least one more argument.
    printUsage();
    return 2;
}

// The screenshot needs an X display before the framework starts: the framework opens its own
// connections to it and closes them when it shuts down, before the display goes.
int runScreenshot (const juce::StringArray& args)
{
    ShotOptions options;
    juce::String error;
    if (args.size() < 2)
    {
        printUsage();
        return 2;
    }
    // Comes before the display is opened, so bad options cost no start-up.
    if (! parseShotOptions (args, options, error))
        return fail (error);

    vesktools::HeadlessDisplay display;
    std::string displayError;
    if (! display.open (displayError))
        return fail ("no X display: " + juce::String (displayError));

    // Its place between display and host matters: locals are destroyed in reverse order, so the
    // host goes first, then the framework, then the display.
    juce::ScopedJuceInitialiser_GUI juceInit;
    veskhost::PluginHost host (juce::File::getCurrentWorkingDirectory().getChildFile (args[1]));
    return screenshot (host, options);
}
} // namespace

// Collects the arguments without the program name, so args[0] is the command and args[1] the
// bundle.
int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // Must branch off before the initialiser below, because runScreenshot starts the framework
    // itself once its display is open. With no arguments args[0] is an empty string, so run prints
    // the usage.
    if (args[0] == "screenshot")
        return runScreenshot (args);

    juce::ScopedJuceInitialiser_GUI juceInit;
    return run (args);
}
