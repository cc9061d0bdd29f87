#include "ProcessBracket.h"

#include "RealtimeSanitizer.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstevents.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace vesktest
{

using Steinberg::int32;
using Steinberg::tresult;
using Steinberg::Vst::Event;
using Steinberg::Vst::IAudioProcessor;
using Steinberg::Vst::IEventList;
using Steinberg::Vst::ProcessData;

// An event list owned by the bracket: reads take no lock, and an event that does not fit is refused.
// Never deleted through the interface, whose destructor is not virtual.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class ProcessBracket::EventList final : public IEventList
{
public:
    tresult PLUGIN_API queryInterface (const Steinberg::TUID wanted, void** object) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual (wanted, IEventList::iid)
            || Steinberg::FUnknownPrivate::iidEqual (wanted, Steinberg::FUnknown::iid))
        {
            *object = this;
            return Steinberg::kResultOk;
        }
        *object = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    int32 PLUGIN_API getEventCount() override { return count; }

    tresult PLUGIN_API getEvent (int32 index, Event& e) override
    {
        if (index < 0 || index >= count)
            return Steinberg::kResultFalse;
        e = events[(size_t) index];
        return Steinberg::kResultTrue;
    }

    tresult PLUGIN_API addEvent (Event& e) override
    {
        if ((size_t) count >= events.size())
            return Steinberg::kResultFalse;
        events[(size_t) count++] = e;
        return Steinberg::kResultTrue;
    }

    // Outside the checked context: room for at least this many events, and none held.
    void clear (size_t room)
    {
        if (events.size() < room)
            events.resize (room);
        count = 0;
    }

    void copyFrom (IEventList& host)
    {
        const int32 n = host.getEventCount();
        clear ((size_t) std::max (n, 0));
        for (int32 i = 0; i < n; ++i)
            if (host.getEvent (i, events[(size_t) count]) == Steinberg::kResultOk)
                ++count;
    }

    void copyTo (IEventList& host)
    {
        for (int32 i = 0; i < count; ++i)
            host.addEvent (events[(size_t) i]);
    }

private:
    std::vector<Event> events;
    int32 count = 0;
};
#pragma GCC diagnostic pop

namespace
{
// A member function called through its table takes the object as its first argument.
using ProcessFunction = tresult (*) (IAudioProcessor*, ProcessData&);

std::atomic<ProcessFunction> originalProcess { nullptr };
std::atomic<std::uint64_t> calls { 0 };
thread_local bool inside = false;
ProcessBracket::EventList* inputCopy = nullptr;
ProcessBracket::EventList* outputCopy = nullptr;

tresult checkedProcess (IAudioProcessor* self, ProcessData& data)
{
    const auto original = originalProcess.load (std::memory_order_relaxed);
    auto* const hostInputs = data.inputEvents;
    auto* const hostOutputs = data.outputEvents;
    if (hostInputs != nullptr)
    {
        inputCopy->copyFrom (*hostInputs);
        data.inputEvents = inputCopy;
    }
    if (hostOutputs != nullptr)
    {
        outputCopy->clear (4096);
        data.outputEvents = outputCopy;
    }

    inside = true;
    __rtsan_realtime_enter();
    const auto result = original (self, data);
    __rtsan_realtime_exit();
    inside = false;

    data.inputEvents = hostInputs;
    data.outputEvents = hostOutputs;
    if (hostOutputs != nullptr)
        outputCopy->copyTo (*hostOutputs);
    calls.fetch_add (1, std::memory_order_relaxed);
    return result;
}

struct ComponentOf : juce::ExtensionsVisitor
{
    void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
    Steinberg::Vst::IComponent* component = nullptr;
};

// The slot of a virtual member function in its class's table: in the Itanium C++ ABI a pointer
// to a virtual member holds one more than the slot's offset in bytes.
template <typename Member>
std::ptrdiff_t slotOf (Member member)
{
    struct Raw
    {
        std::ptrdiff_t pointer;
        std::ptrdiff_t adjustment;
    } raw;
    static_assert (sizeof (member) == sizeof (raw));
    std::memcpy (&raw, &member, sizeof raw);
    return (raw.pointer - 1) / (std::ptrdiff_t) sizeof (void*);
}
} // namespace

ProcessBracket::ProcessBracket() : inputs (std::make_unique<EventList>()), outputs (std::make_unique<EventList>()) {}

ProcessBracket::~ProcessBracket()
{
    remove();
}

bool ProcessBracket::install (juce::AudioPluginInstance& instance, juce::String& error)
{
    if (processor != nullptr || originalProcess.load() != nullptr)
    {
        error = "one bracket per process";
        return false;
    }

    ComponentOf visitor;
    instance.getExtensions (visitor);
    auto* component = visitor.component;
    IAudioProcessor* audio = nullptr;
    if (component == nullptr
        || component->queryInterface (IAudioProcessor::iid, reinterpret_cast<void**> (&audio)) != Steinberg::kResultOk
        || audio == nullptr)
    {
        error = "the instance has no VST3 audio processor";
        return false;
    }
    audio->release(); // the host holds its own reference for the life of the instance

    const auto processSlot = slotOf (&IAudioProcessor::process);
    const auto slots = slotOf (&IAudioProcessor::getTailSamples) + 1;
    auto* const* current = *reinterpret_cast<void* const* const*> (audio);

    // The interface must be a secondary base of the component (a non-zero offset to the top), so
    // that its table holds the interface's functions alone and the copy is the whole table.
    if (processSlot <= 0 || slots + 2 > (std::ptrdiff_t) std::size (table)
        || reinterpret_cast<std::ptrdiff_t> (current[-2]) == 0)
    {
        error = "the component's audio processor table is not laid out as expected";
        return false;
    }

    inputs->clear (1024);
    outputs->clear (4096);
    inputCopy = inputs.get();
    outputCopy = outputs.get();
    std::copy (current - 2, current + slots, table);
    originalProcess = reinterpret_cast<ProcessFunction> (current[processSlot]);
    table[2 + processSlot] = reinterpret_cast<void*> (&checkedProcess);
    originalTable = current;
    processor = audio;
    *reinterpret_cast<void**> (audio) = table + 2;
    return true;
}

void ProcessBracket::remove()
{
    if (processor == nullptr)
        return;
    *reinterpret_cast<void* const**> (processor) = originalTable;
    processor = nullptr;
}

std::uint64_t ProcessBracket::checkedCalls()
{
    return calls.load();
}

bool ProcessBracket::insideCheckedCall()
{
    return inside;
}

} // namespace vesktest
