/*
 * Loads a plug-in bundle's shared object by hand through dlopen and its exported entry points, and
 * presents a minimal host object to its factory. Loading runs strictly in order: open the binary,
 * call its entry function, fetch the factory, pass the host context, then pick the effect class
 * whose ID instances are made from. The destructor undoes this in reverse, and also cleans up
 * after a load that stopped halfway.
 */
#include "PlainModule.h"

#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <cstring>
#include <dlfcn.h>

// The SDK copy beside the framework lacks the common file that defines these two.
DEF_CLASS_IID (Steinberg::IPlugFrame)
DEF_CLASS_IID (Steinberg::Linux::IRunLoop)

namespace vesktest
{

using namespace Steinberg;

std::string toUtf8 (const Vst::TChar* text)
{
    std::string out;
    // A null pointer gives an empty string. Each 16-bit unit from 0x80 up becomes one '?', so a
    // surrogate pair yields two.
    for (; text != nullptr && *text != 0; ++text)
        out += *text < 0x80 ? (char) *text : '?';
    return out;
}

tresult PLUGIN_API PlainHostApplication::getName (Vst::String128 name)
{
    const char* ours = "Plain test host";
    size_t i = 0;
    for (; ours[i] != 0; ++i)
        name[i] = (Vst::TChar) ours[i];
    name[i] = 0;
    return kResultOk;
}

tresult PLUGIN_API PlainHostApplication::createInstance (TUID, TUID, void** obj)
{
    *obj = nullptr;
    return kNotImplemented;
}

tresult PLUGIN_API PlainHostApplication::queryInterface (const TUID wanted, void** obj)
{
    if (FUnknownPrivate::iidEqual (wanted, Vst::IHostApplication::iid) || FUnknownPrivate::iidEqual (wanted, FUnknown::iid))
    {
        *obj = static_cast<Vst::IHostApplication*> (this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

PlainModule::~PlainModule()
{
    // The factory's code lives in the shared object, so its reference must go before ModuleExit
    // runs and dlclose unmaps it.
    if (pluginFactory != nullptr)
        pluginFactory->release();
    if (handle != nullptr)
    {
        if (auto exit = (bool (*)()) dlsym (handle, "ModuleExit"))
            exit();
        dlclose (handle);
    }
}

bool PlainModule::load (const std::string& bundlePath, std::string& error)
{
    // Trailing slashes go first, or the name after the last slash would be empty: "/x/Foo.vst3/"
    // gives "Foo.vst3", then "Foo", and the binary is Foo.so. The path must end in a
    // five-character extension.
    auto name = bundlePath;
    while (! name.empty() && name.back() == '/')
        name.pop_back();
    name = name.substr (name.find_last_of ('/') + 1);
    name = name.substr (0, name.size() - std::strlen (".vst3"));
    const auto binary = bundlePath + "/Contents/x86_64-linux/" + name + ".so";

    handle = dlopen (binary.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        error = std::string ("dlopen: ") + dlerror();
        return false;
    }
    auto entry = (bool (*) (void*)) dlsym (handle, "ModuleEntry");
    auto getFactory = (IPluginFactory* (*)()) dlsym (handle, "GetPluginFactory");
    if (entry == nullptr || getFactory == nullptr || ! entry (handle))
    {
        error = "no ModuleEntry or GetPluginFactory, or ModuleEntry failed";
        return false;
    }
    pluginFactory = getFactory();
    if (pluginFactory == nullptr)
    {
        error = "GetPluginFactory returned nothing";
        return false;
    }

    IPluginFactory3* third = nullptr;
    // The host context is optional: a factory without this interface still loads.
    if (pluginFactory->queryInterface (IPluginFactory3::iid, (void**) &third) == kResultOk && third != nullptr)
    {
        third->setHostContext (&hostApplication);
        third->release();
    }

    for (int32 i = 0; i < pluginFactory->countClasses(); ++i)
    {
        PClassInfo info {};
        // The first class in the audio effect category wins; later ones are not looked at.
        if (pluginFactory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
        {
            std::memcpy (componentCid, info.cid, sizeof (TUID));
            return true;
        }
    }
    error = "the factory has no audio module class";
    return false;
}

} // namespace vesktest
