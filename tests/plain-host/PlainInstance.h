#pragma once

#include "PlainModule.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vesktest
{

// One call that the plug-in made on the host's component handler.
struct HandlerCall
{
    enum class Kind
    {
        beginEdit,
        performEdit,
        endEdit,
        restartComponent,
        setDirty,
        groupEdit
    };

    Kind kind;
    Steinberg::Vst::ParamID id = 0;
    double value = 0.0;
    Steinberg::int32 flags = 0;
};

// The component handler a DAW gives the edit controller, recording every call. The plug-in may
// call it from any thread, so the record is locked.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class RecordingHandler final : public Steinberg::Vst::IComponentHandler, public Steinberg::Vst::IComponentHandler2
{
public:
    Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32 flags) override;
    Steinberg::tresult PLUGIN_API setDirty (Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API requestOpenEditor (Steinberg::FIDString) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API startGroupEdit() override;
    Steinberg::tresult PLUGIN_API finishGroupEdit() override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID wanted, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    // The calls since the last take, oldest first.
    std::vector<HandlerCall> take();

private:
    void record (HandlerCall call);

    std::mutex lock;
    std::vector<HandlerCall> calls;
};
#pragma GCC diagnostic pop

struct ParamChange
{
    Steinberg::Vst::ParamID id;
    double value;
};

struct ParameterEntry
{
    Steinberg::Vst::ParamID id;
    std::string title;
    Steinberg::int32 flags;
    Steinberg::int32 stepCount;
    Steinberg::Vst::UnitID unit;
};

// Component, audio processor and edit controller of one plug-in instance, created, connected and
// synchronised as a DAW does, with the handler above; and an audio thread of the host that plays
// blocks with the parameter changes queued for them.
class PlainInstance
{
public:
    explicit PlainInstance (PlainModule& module);
    PlainInstance (const PlainInstance&) = delete;
    PlainInstance& operator= (const PlainInstance&) = delete;
    ~PlainInstance();

    bool ok() const { return error.empty(); }
    const std::string& failure() const { return error; }

    Steinberg::Vst::IComponent* component() const { return comp; }
    Steinberg::Vst::IEditController* controller() const { return edit; }
    RecordingHandler& handler() { return recorder; }

    // The controller's parameters as it lists them.
    const std::vector<ParameterEntry>& parameters() const { return params; }
    std::optional<Steinberg::Vst::ParamID> findParameter (const std::string& title) const;
    // The one parameter flagged as the program change.
    std::optional<Steinberg::Vst::ParamID> programParameter() const;

    // Processing at this rate and block size, then blocks on the host's audio thread: paced in
    // real time or back to back, a note every noteEvery blocks (0: none), and the automation
    // callback adding its changes to each block.
    bool activate (double sampleRate, int blockSize);
    using Automation = std::function<void (int block, std::vector<ParamChange>& changes)>;
    void play (bool realTime, int noteEvery, Automation automation = {});
    void stop();
    int blocksPlayed() const { return blocks.load(); }

    // A change for the next block that the audio thread plays.
    void queue (Steinberg::Vst::ParamID id, double value);
    // The parameter changes the plug-in reported from process since the last take.
    std::vector<ParamChange> takeOutputChanges();

    // The host's save and restore: the component's chunk, then the controller's own.
    std::vector<char> componentState();
    std::vector<char> controllerState();
    bool restore (const std::vector<char>& componentChunk, const std::vector<char>& controllerChunk);

private:
    class Stream;
    class Changes;
    class Events;

    void processOneBlock (int index, const Automation& automation, int noteEvery);

    std::string error;
    RecordingHandler recorder;
    Steinberg::Vst::IComponent* comp = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    Steinberg::Vst::IEditController* edit = nullptr;
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
    std::vector<ParameterEntry> params;

    double rate = 48000.0;
    int blockSize = 256;
    bool active = false;
    std::vector<float> silentInput, outputLeft, outputRight;

    std::mutex queueLock;
    std::vector<ParamChange> queued;
    std::vector<ParamChange> reported;

    std::thread audio;
    std::atomic<bool> playing { false };
    std::atomic<int> blocks { 0 };
};

} // namespace vesktest
