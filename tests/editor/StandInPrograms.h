#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace vesktest
{

// Stand-ins for the desktop programs the editor starts (zenity for file dialogs, xdg-open for
// links and folders), first on PATH for the whole test run. Each records its arguments in a file
// beside it; zenity prints the answer file's text as the chosen path, or exits 1 (cancelled)
// when there is none.
class StandInPrograms
{
public:
    static StandInPrograms& get()
    {
        static StandInPrograms instance;
        return instance;
    }

    juce::File zenityArguments() const { return dir.getChildFile ("zenity.args"); }
    juce::File xdgOpenLog() const { return dir.getChildFile ("xdg-open.log"); }

    void answerZenityWith (const juce::File& chosen) const
    {
        dir.getChildFile ("zenity.answer").replaceWithText (chosen.getFullPathName() + "\n", false, false, "\n");
    }

    void cancelZenity() const { dir.getChildFile ("zenity.answer").deleteFile(); }

    void clearRecords() const
    {
        zenityArguments().deleteFile();
        xdgOpenLog().deleteFile();
    }

    // The xdg-open calls so far, each as its list of arguments.
    juce::Array<juce::StringArray> xdgOpenCalls() const
    {
        juce::Array<juce::StringArray> calls;
        juce::StringArray lines;
        xdgOpenLog().readLines (lines);
        for (const auto& line : lines)
        {
            if (line.startsWith ("call"))
                calls.add ({});
            else if (line.startsWith ("[") && line.endsWith ("]") && ! calls.isEmpty())
                calls.getReference (calls.size() - 1).add (line.substring (1, line.length() - 1));
        }
        return calls;
    }

private:
    StandInPrograms()
    {
        dir = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vesk-standins", "");
        dir.createDirectory();
        write ("zenity", "#!/bin/sh\n"
                         "dir=\"$(dirname \"$0\")\"\n"
                         "printf '%s\\n' \"$@\" > \"$dir/zenity.args\"\n"
                         "if [ -f \"$dir/zenity.answer\" ]; then cat \"$dir/zenity.answer\"; exit 0; fi\n"
                         "exit 1\n");
        write ("xdg-open", "#!/bin/sh\n"
                           "dir=\"$(dirname \"$0\")\"\n"
                           // One write per call: two calls running side by side must not interleave.
                           "rec=call\n"
                           "for a in \"$@\"; do rec=\"$rec\n[$a]\"; done\n"
                           "printf '%s\\n' \"$rec\" >> \"$dir/xdg-open.log\"\n");

        const char* path = std::getenv ("PATH");
        const auto newPath = dir.getFullPathName() + ":" + juce::String (path != nullptr ? path : "/usr/bin:/bin");
        ::setenv ("PATH", newPath.toRawUTF8(), 1);
    }

    ~StandInPrograms() { dir.deleteRecursively(); }

    void write (const char* name, const char* script) const
    {
        const auto f = dir.getChildFile (name);
        f.replaceWithText (script, false, false, "\n");
        f.setExecutePermission (true);
    }

    juce::File dir;
};

} // namespace vesktest
