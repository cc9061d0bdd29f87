#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vesktest
{

// HOME points at a folder of its own for as long as this lives: the plug-in's preset folder and
// settings are looked for there.
class TemporaryHome
{
public:
    TemporaryHome()
    {
        if (const char* old = std::getenv ("HOME"))
            saved = old;
        char pattern[] = "/tmp/vesk-plain-host-XXXXXX";
        if (mkdtemp (pattern) != nullptr)
        {
            folder = pattern;
            setenv ("HOME", pattern, 1);
        }
    }

    ~TemporaryHome()
    {
        if (folder.empty())
            return;
        setenv ("HOME", saved.c_str(), 1);
        std::error_code ignored;
        std::filesystem::remove_all (folder, ignored);
    }

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

private:
    std::string saved, folder;
};

} // namespace vesktest
