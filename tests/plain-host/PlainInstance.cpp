/*
 * Hosts one plug-in instance: it creates the component and its controller, connects them, starts
 * the controller from the component's state and calls process on an audio thread of its own.
 * Changes given to queue are swapped out under a lock at the start of a block and handed to
 * process as one list; what process reports is gathered under the same lock until
 * takeOutputChanges fetches it. Calls to the component handler are logged under a separate lock.
 * activate must come before play, because it sets the rate and sizes the buffers that the audio
 * thread uses without locking.
 */
#include "PlainInstance.h"

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace vesktest
{

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// FUnknown is answered through the same base as Interface, so both requests give the same pointer.
// No reference is added: the stream, change and event objects below are not counted, and a release
// by the plug-in frees nothing.
template <typename Interface, typename Object>
tresult answer (Object* self, const TUID wanted, void** obj)
{
    if (FUnknownPrivate::iidEqual (wanted, Interface::iid) || FUnknownPrivate::iidEqual (wanted, FUnknown::iid))
    {
        *obj = static_cast<Interface*> (self);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}
} // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// A state chunk in memory, as a host keeps it in its project.
class PlainInstance::Stream final : public IBStream
{
public:
    Stream() = default;
    // Works on a copy, so the caller's chunk stays as it was and can be loaded again.
    explicit Stream (const std::vector<char>& bytes) : data (bytes) {}

    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        // A short read is not an error: with 10 bytes and the position at 8, a request for 4
        // copies 2 and returns kResultOk. At or past the end, or for a negative count, n is 0 and
        // the caller sees that only in numBytesRead.
        const auto n = (int32) std::max<int64> (0, std::min<int64> (numBytes, (int64) data.size() - pos));
        if (n > 0)
            std::memcpy (buffer, data.data() + pos, (size_t) n);
        pos += n;
        if (numBytesRead != nullptr)
            *numBytesRead = n;
        return kResultOk;
    }

    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        if (numBytes < 0)
            return kInvalidArgument;
        // Writing inside the data overwrites it and keeps the rest; writing past the end grows it,
        // and a gap left by seek is filled with zeros. With 10 bytes and the position at 8, 4
        // bytes make the size 12.
        if ((size_t) (pos + numBytes) > data.size())
            data.resize ((size_t) (pos + numBytes));
        std::memcpy (data.data() + pos, buffer, (size_t) numBytes);
        pos += numBytes;
        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;
        return kResultOk;
    }

    tresult PLUGIN_API seek (int64 to, int32 mode, int64* result) override
    {
        // Any mode other than set or current counts from the end. A target before the start is
        // refused and leaves the position alone; one past the end is allowed.
        const int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? pos : (int64) data.size();
        const int64 next = base + to;
        if (next < 0)
            return kResultFalse;
        pos = next;
        if (result != nullptr)
            *result = pos;
        return kResultOk;
    }

    tresult PLUGIN_API tell (int64* where) override
    {
        if (where == nullptr)
            return kInvalidArgument;
        *where = pos;
        return kResultOk;
    }

    tresult PLUGIN_API queryInterface (const TUID wanted, void** obj) override { return answer<IBStream> (this, wanted, obj); }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    std::vector<char> data;

private:
    int64 pos = 0;
};

// The parameter changes of one block, both the host's and those the plug-in reports.
class PlainInstance::Changes final : public IParameterChanges
{
public:
    class Queue final : public IParamValueQueue
    {
    public:
        ParamID PLUGIN_API getParameterId() override { return id; }
        int32 PLUGIN_API getPointCount() override { return (int32) points.size(); }

        tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, ParamValue& value) override
        {
            if (index < 0 || index >= (int32) points.size())
                return kResultFalse;
            sampleOffset = points[(size_t) index].first;
            value = points[(size_t) index].second;
            return kResultTrue;
        }

        tresult PLUGIN_API addPoint (int32 sampleOffset, ParamValue value, int32& index) override
        {
            // Points stay in order of arrival and are not sorted by offset, so the last one, which
            // collect reports, is the one added last.
            index = (int32) points.size();
            points.emplace_back (sampleOffset, value);
            return kResultTrue;
        }

        tresult PLUGIN_API queryInterface (const TUID wanted, void** obj) override
        {
            return answer<IParamValueQueue> (this, wanted, obj);
        }
        uint32 PLUGIN_API addRef() override { return 1; }
        uint32 PLUGIN_API release() override { return 1; }

        ParamID id = 0;
        std::vector<std::pair<int32, ParamValue>> points;
    };

    int32 PLUGIN_API getParameterCount() override { return used; }

    IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        // Checked against used, not the vector's size, so that queues left from an earlier block
        // stay hidden.
        return index >= 0 && index < used ? &queues[(size_t) index] : nullptr;
    }

    IParamValueQueue* PLUGIN_API addParameterData (const ParamID& id, int32& index) override
    {
        // A parameter has one queue per block: a second change to the same id finds the first
        // queue and becomes another point in it.
        for (int32 i = 0; i < used; ++i)
            if (queues[(size_t) i].id == id)
            {
                index = i;
                return &queues[(size_t) i];
            }
        // The vector must not grow here, as that would move queues whose addresses the plug-in may
        // be holding. With all of them taken the caller gets null, and add then drops the change.
        if ((size_t) used >= queues.size())
            return nullptr;
        index = used;
        auto& q = queues[(size_t) used++];
        q.id = id;
        // The queue may still hold an earlier block's points. Clearing them keeps their memory, so
        // a reused queue seldom allocates.
        q.points.clear();
        return &q;
    }

    tresult PLUGIN_API queryInterface (const TUID wanted, void** obj) override
    {
        return answer<IParameterChanges> (this, wanted, obj);
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    // Only the count goes back to 0; the old points are cleared when addParameterData hands the
    // queue out again.
    void clear() { used = 0; }

    void add (const ParamChange& change)
    {
        int32 index = 0, point = 0;
        // The host's changes all take effect at the first sample of the block.
        if (auto* q = addParameterData (change.id, index))
            q->addPoint (0, change.value, point);
    }

    // The last point of each queue.
    void collect (std::vector<ParamChange>& into)
    {
        // Earlier points of a queue are not reported, and a queue that was opened but got no point
        // is skipped.
        for (int32 i = 0; i < used; ++i)
            if (! queues[(size_t) i].points.empty())
                into.push_back ({ queues[(size_t) i].id, queues[(size_t) i].points.back().second });
    }

private:
    std::vector<Queue> queues = std::vector<Queue> (4096);
    int32 used = 0;
};

// The events of one block, held by value; an index out of range is refused and leaves the caller's
// event untouched.
class PlainInstance::Events final : public IEventList
{
public:
    int32 PLUGIN_API getEventCount() override { return (int32) events.size(); }

    tresult PLUGIN_API getEvent (int32 index, Event& e) override
    {
        if (index < 0 || index >= (int32) events.size())
            return kResultFalse;
        e = events[(size_t) index];
        return kResultOk;
    }

    tresult PLUGIN_API addEvent (Event& e) override
    {
        events.push_back (e);
        return kResultOk;
    }

    tresult PLUGIN_API queryInterface (const TUID wanted, void** obj) override { return answer<IEventList> (this, wanted, obj); }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    std::vector<Event> events;
};

#pragma GCC diagnostic pop

//==============================================================================
tresult PLUGIN_API RecordingHandler::beginEdit (ParamID id)
{
    record ({ HandlerCall::Kind::beginEdit, id });
    return kResultOk;
}

tresult PLUGIN_API RecordingHandler::performEdit (ParamID id, ParamValue value)
{
    record ({ HandlerCall::Kind::performEdit, id, value });
    return kResultOk;
}

tresult PLUGIN_API RecordingHandler::endEdit (ParamID id)
{
    record ({ HandlerCall::Kind::endEdit, id });
    return kResultOk;
}

tresult PLUGIN_API RecordingHandler::restartComponent (int32 flags)
{
    // The request is only logged. Nothing is re-read here, so the caller decides when to look at
    // the controller again.
    record ({ HandlerCall::Kind::restartComponent, 0, 0.0, flags });
    return kResultOk;
}

tresult PLUGIN_API RecordingHandler::setDirty (TBool state)
{
    // The flag travels in the value field, as 1 or 0.
    record ({ HandlerCall::Kind::setDirty, 0, state ? 1.0 : 0.0 });
    return kResultOk;
}

tresult PLUGIN_API RecordingHandler::startGroupEdit()
{
    // Start and finish are logged as the same kind, so a reader of the log can tell them apart
    // only by their order.
    record ({ HandlerCall::Kind::groupEdit });
    return kResultOk;
}

tresult PLUGIN_API RecordingHandler::finishGroupEdit()
{
    record ({ HandlerCall::Kind::groupEdit });
    return kResultOk;
}

tresult PLUGIN_API RecordingHandler::queryInterface (const TUID wanted, void** obj)
{
    // The second interface needs its own cast; everything else, FUnknown included, is answered
    // through IComponentHandler.
    if (FUnknownPrivate::iidEqual (wanted, IComponentHandler2::iid))
    {
        *obj = static_cast<IComponentHandler2*> (this);
        return kResultOk;
    }
    return answer<IComponentHandler> (this, wanted, obj);
}

std::vector<HandlerCall> RecordingHandler::take()
{
    const std::lock_guard<std::mutex> hold (lock);
    // A moved-from vector is not guaranteed to be empty, hence the clear. Taking the calls just
    // before an action discards the older ones, so the next take holds only what followed.
    auto out = std::move (calls);
    calls.clear();
    return out;
}

void RecordingHandler::record (HandlerCall call)
{
    // The plug-in may call from another thread than the one that takes the log.
    const std::lock_guard<std::mutex> hold (lock);
    calls.push_back (call);
}

//==============================================================================
PlainInstance::PlainInstance (PlainModule& module)
{
    auto* factory = module.factory();
    // A failure leaves its message in error and returns. The object still counts as constructed,
    // so the destructor runs and gives back whatever was obtained by then.
    if (factory == nullptr)
    {
        error = "no factory";
        return;
    }
    if (factory->createInstance (module.componentClass(), IComponent::iid, (void**) &comp) != kResultOk || comp == nullptr)
    {
        error = "no component";
        return;
    }
    comp->initialize (&module.host());

    TUID controllerCid {};
    if (comp->getControllerClassId (controllerCid) != kResultOk
        || factory->createInstance (controllerCid, IEditController::iid, (void**) &edit) != kResultOk || edit == nullptr)
    {
        error = "no edit controller";
        return;
    }
    edit->initialize (&module.host());
    comp->queryInterface (IAudioProcessor::iid, (void**) &processor);
    comp->queryInterface (IConnectionPoint::iid, (void**) &componentPoint);
    edit->queryInterface (IConnectionPoint::iid, (void**) &controllerPoint);
    // The three queries are judged by their pointers. Each one obtained holds a reference that the
    // destructor releases.
    if (processor == nullptr || componentPoint == nullptr || controllerPoint == nullptr)
    {
        error = "no audio processor or connection points";
        return;
    }
    // Each side must know the other, as messages go both ways.
    componentPoint->connect (controllerPoint);
    controllerPoint->connect (componentPoint);

    // The controller starts from the component's state, as every host does.
    Stream chunk;
    if (comp->getState (&chunk) == kResultOk)
    {
        // getState leaves the position behind the last byte; without going back to 0 the
        // controller would read nothing.
        chunk.seek (0, IBStream::kIBSeekSet, nullptr);
        edit->setComponentState (&chunk);
    }
    // Set after the state is loaded, so the log does not start with calls caused by that load.
    edit->setComponentHandler (&recorder);

    // The list is read once and serves all later lookups; parameters that the controller adds or
    // renames afterwards do not show up in it.
    for (int32 i = 0; i < edit->getParameterCount(); ++i)
    {
        ParameterInfo info {};
        if (edit->getParameterInfo (i, info) == kResultOk)
            params.push_back ({ info.id, toUtf8 (info.title), info.flags, info.stepCount, info.unitId });
    }
}

PlainInstance::~PlainInstance()
{
    // The audio thread must have left process before processing is switched off and the component
    // deactivated.
    stop();
    if (active)
    {
        processor->setProcessing (false);
        comp->setActive (false);
    }
    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        componentPoint->disconnect (controllerPoint);
        controllerPoint->disconnect (componentPoint);
    }
    if (edit != nullptr)
    {
        edit->setComponentHandler (nullptr);
        edit->terminate();
    }
    if (comp != nullptr)
        comp->terminate();
    // Releases in the reverse of the order in which the pointers were obtained, the component
    // last.
    for (FUnknown* held : std::initializer_list<FUnknown*> { controllerPoint, componentPoint, processor, edit, comp })
        if (held != nullptr)
            held->release();
}

std::optional<ParamID> PlainInstance::findParameter (const std::string& title) const
{
    // The match is exact, and of several parameters with the same title the controller's first one
    // wins.
    for (const auto& p : params)
        if (p.title == title)
            return p.id;
    return std::nullopt;
}

std::optional<ParamID> PlainInstance::programParameter() const
{
    for (const auto& p : params)
        if ((p.flags & ParameterInfo::kIsProgramChange) != 0)
            return p.id;
    return std::nullopt;
}

bool PlainInstance::activate (double sampleRate, int block)
{
    rate = sampleRate;
    blockSize = block;
    silentInput.assign ((size_t) blockSize, 0.0f);
    outputLeft.assign ((size_t) blockSize, 0.0f);
    outputRight.assign ((size_t) blockSize, 0.0f);

    // Buses and process setup are settled while the component is still inactive; only then is it
    // made active and, last, set processing. On a false return active stays unset, and the
    // destructor skips the switching off.
    SpeakerArrangement stereo[] = { SpeakerArr::kStereo };
    processor->setBusArrangements (stereo, 1, stereo, 1);
    comp->activateBus (kEvent, kInput, 0, true);
    ProcessSetup setup { kRealtime, kSample32, blockSize, rate };
    if (processor->setupProcessing (setup) != kResultOk || comp->setActive (true) != kResultOk)
        return false;
    processor->setProcessing (true);
    active = true;
    return true;
}

void PlainInstance::play (bool realTime, int noteEvery, Automation automation)
{
    // Assigning to a thread that is still joinable would end the program, so an earlier run is
    // joined first. playing must be true before the new thread starts, or its loop could end at
    // once.
    stop();
    playing.store (true);
    // The arguments are captured by value because play returns while the thread runs on. The block
    // index starts at 0 on each play, and with it the notes and the project time.
    audio = std::thread ([this, realTime, noteEvery, automation] {
        const auto blockTime = std::chrono::duration<double> ((double) blockSize / rate);
        auto next = std::chrono::steady_clock::now();
        for (int index = 0; playing.load(); ++index)
        {
            processOneBlock (index, automation, noteEvery);
            blocks.fetch_add (1);
            if (realTime)
            {
                // The deadline moves by exactly one block, 10.67 ms for 512 samples at 48000 Hz,
                // instead of being counted from now, so oversleeping does not add up. After a late
                // block the next ones run without sleeping until the schedule is met again.
                next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (blockTime);
                std::this_thread::sleep_until (next);
            }
            else
            {
                std::this_thread::yield();
            }
        }
    });
}

void PlainInstance::stop()
{
    // The block in progress is finished before join returns. Calling this with no thread running
    // does nothing more than clear the flag.
    playing.store (false);
    if (audio.joinable())
        audio.join();
}

void PlainInstance::processOneBlock (int index, const Automation& automation, int noteEvery)
{
    // The change lists are large, so each audio thread builds them once, at its first block, and
    // reuses them. They still hold the previous block's contents, hence the clearing.
    static thread_local Changes in, out;
    static thread_local Events events;
    in.clear();
    out.clear();
    events.events.clear();

    std::vector<ParamChange> changes;
    {
        const std::lock_guard<std::mutex> hold (queueLock);
        // The swap keeps the lock short. A change queued after it waits for the next block.
        changes.swap (queued);
    }
    // Called with the lock released, so that an automation may itself call queue without a
    // deadlock.
    if (automation)
        automation (index, changes);
    for (const auto& c : changes)
        in.add (c);

    // With noteEvery at 47, blocks 0, 47 and 94 start pitches 48, 49 and 50, wrapping after 71; at
    // 512 samples and 48000 Hz that is a note about every half second. No note-offs are sent. Zero
    // or less plays nothing and also avoids a division by zero.
    if (noteEvery > 0 && index % noteEvery == 0)
    {
        Event on {};
        on.type = Event::kNoteOnEvent;
        on.noteOn.pitch = (int16) (48 + (index / noteEvery) % 24);
        on.noteOn.velocity = 0.8f;
        on.noteOn.noteId = -1;
        events.events.push_back (on);
    }

    float* inputs[] = { silentInput.data(), silentInput.data() };
    float* outputs[] = { outputLeft.data(), outputRight.data() };
    AudioBusBuffers inBus, outBus;
    inBus.numChannels = 2;
    inBus.channelBuffers32 = inputs;
    // One bit per channel: 3 marks both the left and the right input as silent, which is true of
    // the shared zero buffer.
    inBus.silenceFlags = 3;
    outBus.numChannels = 2;
    outBus.channelBuffers32 = outputs;

    ProcessContext context {};
    context.sampleRate = rate;
    context.tempo = 120.0;
    context.state = ProcessContext::kTempoValid;
    // Widened before multiplying, so that a long run does not overflow an int; block 10 of 512
    // samples starts at 5120.
    context.projectTimeSamples = (int64) index * blockSize;

    ProcessData data;
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = blockSize;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = &in;
    data.outputParameterChanges = &out;
    data.inputEvents = &events;
    data.processContext = &context;
    // The data points to locals of this call, so it is valid only until process returns.
    processor->process (data);

    std::vector<ParamChange> fromPlugin;
    out.collect (fromPlugin);
    // The lock is taken again only when the plug-in reported something.
    if (! fromPlugin.empty())
    {
        const std::lock_guard<std::mutex> hold (queueLock);
        reported.insert (reported.end(), fromPlugin.begin(), fromPlugin.end());
    }
}

void PlainInstance::queue (ParamID id, double value)
{
    const std::lock_guard<std::mutex> hold (queueLock);
    // Two values queued for one parameter before the same block are both kept, in order, as two
    // points at offset 0. Without a running audio thread they wait for the next play.
    queued.push_back ({ id, value });
}

std::vector<ParamChange> PlainInstance::takeOutputChanges()
{
    const std::lock_guard<std::mutex> hold (queueLock);
    // Hands over what has been reported since the last call and starts afresh, so a call before an
    // action discards older reports.
    auto out = std::move (reported);
    reported.clear();
    return out;
}

std::vector<char> PlainInstance::componentState()
{
    Stream s;
    // A component that writes nothing yields an empty chunk.
    comp->getState (&s);
    return s.data;
}

std::vector<char> PlainInstance::controllerState()
{
    Stream s;
    edit->getState (&s);
    return s.data;
}

bool PlainInstance::restore (const std::vector<char>& componentChunk, const std::vector<char>& controllerChunk)
{
    Stream forComponent (componentChunk);
    if (comp->setState (&forComponent) != kResultOk)
        return false;
    // The controller needs the component's chunk too, in a fresh stream because setState has moved
    // the first one's position. Its own state follows last, on top of the component's values.
    // False means that the component refused its chunk, in which case the controller has not been
    // touched.
    Stream forController (componentChunk);
    edit->setComponentState (&forController);
    Stream own (controllerChunk);
    edit->setState (&own);
    return true;
}

} // namespace vesktest
