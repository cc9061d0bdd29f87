#pragma once

// A VST3 host written against the SDK's interfaces alone, without the framework's hosting: it
// loads a bundle the way a DAW that is not built on the framework does.
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivsthostapplication.h>

#include <string>

namespace vesktest
{

// The host application object handed to the factory and to both halves of an instance.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class PlainHostApplication final : public Steinberg::Vst::IHostApplication
{
public:
    Steinberg::tresult PLUGIN_API getName (Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID, Steinberg::TUID, void** obj) override;
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID wanted, void** obj) override;
    // Lives as long as the module; the plug-in's references do not own it.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};
#pragma GCC diagnostic pop

// The bundle's shared object, its entry points and its factory.
class PlainModule
{
public:
    PlainModule() = default;
    PlainModule (const PlainModule&) = delete;
    PlainModule& operator= (const PlainModule&) = delete;
    ~PlainModule();

    // dlopen, ModuleEntry, GetPluginFactory, the host context, and the two class IDs.
    bool load (const std::string& bundlePath, std::string& error);

    Steinberg::IPluginFactory* factory() const { return pluginFactory; }
    PlainHostApplication& host() { return hostApplication; }
    const Steinberg::TUID& componentClass() const { return componentCid; }

private:
    void* handle = nullptr;
    Steinberg::IPluginFactory* pluginFactory = nullptr;
    PlainHostApplication hostApplication;
    Steinberg::TUID componentCid {};
};

// UTF-16 text of the SDK as UTF-8 (ASCII is all the plug-in uses in names).
std::string toUtf8 (const Steinberg::Vst::TChar* text);

} // namespace vesktest
