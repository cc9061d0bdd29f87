// Runs a fuzz target once on each input, as libFuzzer does with -runs=0: each argument is a
// file or a folder of files. A crash, a sanitizer report or a failed check ends the run.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

int main (int argc, char** argv)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i)
    {
        if (fs::is_directory (argv[i]))
        {
            for (const auto& entry : fs::directory_iterator (argv[i]))
                if (entry.is_regular_file())
                    inputs.push_back (entry.path());
        }
        else
        {
            inputs.emplace_back (argv[i]);
        }
    }
    std::sort (inputs.begin(), inputs.end());

    for (const auto& path : inputs)
    {
        std::ifstream in (path, std::ios::binary);
        if (! in)
        {
            std::fprintf (stderr, "cannot read %s\n", path.c_str());
            return 1;
        }
        const std::vector<char> bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput (reinterpret_cast<const std::uint8_t*> (bytes.data()), bytes.size());
    }
    std::printf ("%zu inputs replayed\n", inputs.size());
    return inputs.empty() ? 1 : 0;
}
