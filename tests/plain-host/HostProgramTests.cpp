// A DAW that is not built on the framework selects a factory program the ways such hosts do: on
// the edit controller alone, on the controller and through process() together, or by a program
// list's program. It then shows, records and saves the values that the controller reports, so those
// must be the program's, and it re-reads them when the plug-in restarts it with
// kParamValuesChanged. Played in real time on the host's audio thread, without and with the editor
// open in the host's window (then the host's run loop is the plug-in's message thread).
#include <gtest/gtest.h>

#include "HeadlessDisplay.h"
#include "PlainEditor.h"
#include "PlainInstance.h"
#include "TemporaryHome.h"

#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>

namespace
{

using namespace vesktest;
using Steinberg::Vst::ParamID;

constexpr int tamTamGong = 8;
constexpr const char* tamTamGongName = "Tam-Tam Gong";
constexpr int numPrograms = 100;

// Normalised values of five parameters in factory programs 0 and 8.
struct Known
{
    const char* title;
    double program0;
    double program8;
};

const Known handful[] = {
    { "Brightness", 0.82, 0.90 },
    { "Mallet Mass", 0.16, 0.85 },
    { "Harmonic Profile", 0.0, 4.0 / 15.0 },
    { "Decay (s)", 0.3836, 0.6409 },
    { "Output (dB)", 0.6667, 0.6111 },
};

enum class Way
{
    controllerAlone,
    bothSides,
    programList
};

struct ProgramCase
{
    const char* name;
    Way way;
    bool editorOpen;
};

const ProgramCase programCases[] = {
    { "OnTheController", Way::controllerAlone, false },
    { "OnTheControllerAndThroughProcess", Way::bothSides, false },
    { "FromTheProgramList", Way::programList, false },
    { "OnTheControllerEditorOpen", Way::controllerAlone, true },
    { "OnTheControllerAndThroughProcessEditorOpen", Way::bothSides, true },
    { "FromTheProgramListEditorOpen", Way::programList, true },
};

// One module for the whole run, as a DAW keeps it; loaded after the display is set up, so that
// the framework inside finds the window-manager atoms.
class PlainHostEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        std::string error;
        displayReady = display.open (error);
        displayError = error;
        module = std::make_unique<PlainModule>();
        if (! module->load (VESK_BUNDLE_PATH, error))
            loadError = error;
    }

    void TearDown() override { module.reset(); }

    static inline TemporaryHome home;
    static inline vesktools::HeadlessDisplay display;
    static inline bool displayReady = false;
    static inline std::string displayError, loadError;
    static inline std::unique_ptr<PlainModule> module;
};

struct Reading
{
    double values[std::size (handful)];
};

Reading read (PlainInstance& instance)
{
    Reading r {};
    for (size_t i = 0; i < std::size (handful); ++i)
        r.values[i] = instance.controller()->getParamNormalized (*instance.findParameter (handful[i].title));
    return r;
}

std::string describe (const Reading& r)
{
    std::string out;
    char piece[96];
    for (size_t i = 0; i < std::size (handful); ++i)
    {
        std::snprintf (piece, sizeof piece, "%s%s %.4f", i > 0 ? ", " : "", handful[i].title, r.values[i]);
        out += piece;
    }
    return out;
}

void expectProgram8 (const Reading& r, const char* when)
{
    for (size_t i = 0; i < std::size (handful); ++i)
        EXPECT_NEAR (r.values[i], handful[i].program8, 6e-4) << handful[i].title << " " << when;
}

bool isMidiController (const ParameterEntry& p)
{
    return p.title.rfind ("MIDI CC ", 0) == 0;
}

// The index of a program by its name in the root unit's program list, and that list's length.
bool findInProgramList (PlainInstance& instance, const std::string& name, int& index, int& count)
{
    Steinberg::Vst::IUnitInfo* units = nullptr;
    if (instance.controller()->queryInterface (Steinberg::Vst::IUnitInfo::iid, (void**) &units) != Steinberg::kResultOk
        || units == nullptr)
        return false;
    Steinberg::Vst::UnitInfo root {};
    bool found = false;
    if (units->getUnitInfo (0, root) == Steinberg::kResultOk)
        for (Steinberg::int32 l = 0; l < units->getProgramListCount() && ! found; ++l)
        {
            Steinberg::Vst::ProgramListInfo list {};
            if (units->getProgramListInfo (l, list) != Steinberg::kResultOk || list.id != root.programListId)
                continue;
            count = list.programCount;
            for (Steinberg::int32 i = 0; i < list.programCount && ! found; ++i)
            {
                Steinberg::Vst::String128 text {};
                if (units->getProgramName (list.id, i, text) == Steinberg::kResultOk && toUtf8 (text) == name)
                {
                    index = i;
                    found = true;
                }
            }
        }
    units->release();
    return found;
}

// What a host does when its user picks program 8.
void selectTamTamGong (PlainInstance& instance, Way way)
{
    const ParamID program = *instance.programParameter();
    double value = (double) tamTamGong / (numPrograms - 1);
    if (way == Way::programList)
    {
        int index = -1, count = 0;
        ASSERT_TRUE (findInProgramList (instance, tamTamGongName, index, count));
        ASSERT_EQ (index, tamTamGong);
        value = (double) index / (double) (count - 1);
    }
    if (way != Way::controllerAlone)
        instance.queue (program, value);
    instance.controller()->setParamNormalized (program, value);
}

void pause (PlainRunLoop* loop, int ms)
{
    if (loop != nullptr)
        loop->runFor (ms);
    else
        std::this_thread::sleep_for (std::chrono::milliseconds (ms));
}

struct CallCount
{
    int restarts = 0, restartsWithValues = 0, edits = 0, programEdits = 0;
};

CallCount count (const std::vector<HandlerCall>& calls, ParamID program)
{
    CallCount c;
    for (const auto& call : calls)
    {
        if (call.kind == HandlerCall::Kind::restartComponent)
        {
            ++c.restarts;
            if ((call.flags & Steinberg::Vst::kParamValuesChanged) != 0)
                ++c.restartsWithValues;
        }
        if (call.kind == HandlerCall::Kind::performEdit)
            ++c.edits;
        if (call.id == program
            && (call.kind == HandlerCall::Kind::beginEdit || call.kind == HandlerCall::Kind::performEdit
                || call.kind == HandlerCall::Kind::endEdit))
            ++c.programEdits;
    }
    return c;
}

class HostPrograms : public ::testing::TestWithParam<ProgramCase>
{
};

TEST_P (HostPrograms, TheControllerReportsTheProgramsValuesAndTellsTheHostOnce)
{
    const auto& c = GetParam();
    ASSERT_TRUE (PlainHostEnvironment::loadError.empty()) << PlainHostEnvironment::loadError;
    if (c.editorOpen)
    {
        ASSERT_TRUE (PlainHostEnvironment::displayReady) << PlainHostEnvironment::displayError;
    }
    auto& module = *PlainHostEnvironment::module;

    PlainInstance instance (module);
    ASSERT_TRUE (instance.ok()) << instance.failure();
    ASSERT_TRUE (instance.programParameter().has_value());
    for (const auto& k : handful)
        ASSERT_TRUE (instance.findParameter (k.title).has_value()) << k.title;
    const ParamID program = *instance.programParameter();

    ASSERT_TRUE (instance.activate (48000.0, 512));
    instance.play (true, 47);
    PlainRunLoop loop;
    std::unique_ptr<PlainEditor> editor;
    if (c.editorOpen)
    {
        editor = std::make_unique<PlainEditor> (*instance.controller(), loop);
        ASSERT_TRUE (editor->ok()) << editor->failure();
    }
    PlainRunLoop* hostLoop = c.editorOpen ? &loop : nullptr;
    pause (hostLoop, 500);

    const auto before = read (instance);
    instance.handler().take();
    instance.takeOutputChanges();

    selectTamTamGong (instance, c.way);
    if (hostLoop != nullptr)
        hostLoop->cycle (0);
    const auto atOnce = read (instance);
    // As long as a host takes to show the change; the plug-in's message thread and the audio
    // thread run meanwhile.
    pause (hostLoop, 1500);
    const auto later = read (instance);
    const auto calls = count (instance.handler().take(), program);
    const auto reported = instance.takeOutputChanges();

    std::printf ("[values] %s\n  before:       %s\n  after a cycle: %s\n  1.5 s later:  %s\n", c.name,
                 describe (before).c_str(), describe (atOnce).c_str(), describe (later).c_str());
    std::printf ("[calls] %s: restartComponent %d (%d with kParamValuesChanged), performEdit %d, program edits %d, "
                 "changes reported from process %zu\n",
                 c.name, calls.restarts, calls.restartsWithValues, calls.edits, calls.programEdits, reported.size());

    for (size_t i = 0; i < std::size (handful); ++i)
        EXPECT_NEAR (before.values[i], handful[i].program0, 6e-4) << handful[i].title << " before";
    expectProgram8 (atOnce, "after the host's next cycle");
    expectProgram8 (later, "1.5 s later");
    EXPECT_NEAR (instance.controller()->getParamNormalized (program), (double) tamTamGong / (numPrograms - 1), 1e-9);
    EXPECT_EQ (calls.restarts, 1);
    EXPECT_EQ (calls.restartsWithValues, 1);
    EXPECT_EQ (calls.edits, 0) << "a program the host chose is not the user's edit";
    EXPECT_EQ (calls.programEdits, 0) << "the program change echoed back";
    EXPECT_EQ (reported.size(), 0u) << "a program the host chose sent back from process";

    // The host's project: saved, then opened in a fresh instance. Every value the first
    // controller reports must be the one the processor saved.
    const auto componentChunk = instance.componentState();
    const auto controllerChunk = instance.controllerState();
    editor.reset();
    instance.stop();

    PlainInstance reopened (module);
    ASSERT_TRUE (reopened.ok()) << reopened.failure();
    ASSERT_TRUE (reopened.restore (componentChunk, controllerChunk));
    int differing = 0;
    for (const auto& p : instance.parameters())
    {
        if (isMidiController (p))
            continue;
        const double shown = instance.controller()->getParamNormalized (p.id);
        const double saved = reopened.controller()->getParamNormalized (p.id);
        if (std::abs (shown - saved) > 1e-6)
            ++differing;
        EXPECT_NEAR (shown, saved, 1e-6) << p.title;
    }
    EXPECT_EQ (differing, 0);
    expectProgram8 (read (reopened), "after reopening the project");

    // Reopening, a host sends the program it knows; program 0 right after a restore is the
    // framework's default and must not replace the restored sound.
    reopened.handler().take();
    reopened.controller()->setParamNormalized (program, 0.0);
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    expectProgram8 (read (reopened), "after program 0 right after the restore");
    EXPECT_NEAR (reopened.controller()->getParamNormalized (program), (double) tamTamGong / (numPrograms - 1), 1e-9)
        << "the controller must report the program that plays";
    const auto guarded = count (reopened.handler().take(), program);
    EXPECT_EQ (guarded.restartsWithValues, 1);
    EXPECT_EQ (guarded.edits, 0);
}

INSTANTIATE_TEST_SUITE_P (Ways, HostPrograms, ::testing::ValuesIn (programCases),
                          [] (const ::testing::TestParamInfo<ProgramCase>& p) { return std::string (p.param.name); });

// The host asks which parameter stands for each controller of each channel; the program change,
// poly pressure and quarter frame numbers and any channel past 16 lie outside the plug-in's table.
TEST (PlainHostMidiMapping, NumbersPastTheTableAreAnsweredWithNone)
{
    ASSERT_TRUE (PlainHostEnvironment::loadError.empty()) << PlainHostEnvironment::loadError;
    PlainInstance instance (*PlainHostEnvironment::module);
    ASSERT_TRUE (instance.ok()) << instance.failure();

    Steinberg::Vst::IMidiMapping* mapping = nullptr;
    ASSERT_EQ (instance.controller()->queryInterface (Steinberg::Vst::IMidiMapping::iid, (void**) &mapping), Steinberg::kResultOk);
    ASSERT_NE (mapping, nullptr);

    struct Ask
    {
        Steinberg::int16 channel;
        Steinberg::Vst::CtrlNumber controller;
        bool answered;
    };
    using namespace Steinberg::Vst;
    for (const auto& a : { Ask { 0, kCtrlVolume, true }, Ask { 15, kPitchBend, true }, Ask { 0, kCtrlProgramChange, false },
                           Ask { 3, kCtrlPolyPressure, false }, Ask { 0, kCtrlQuarterFrame, false }, Ask { 16, kCtrlVolume, false },
                           Ask { -1, kCtrlVolume, false }, Ask { 0, -1, false } })
    {
        ParamID id = 0;
        const auto result = mapping->getMidiControllerAssignment (0, a.channel, a.controller, id);
        EXPECT_EQ (result == Steinberg::kResultTrue, a.answered) << "channel " << a.channel << ", controller " << a.controller;
    }
    mapping->release();
}

} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new PlainHostEnvironment);
    return RUN_ALL_TESTS();
}
