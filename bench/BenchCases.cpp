/*
 * Joins the voice cases and then the engine cases into one table, built once on first use.
 */
#include "BenchCases.h"

#include "EngineBench.h"
#include "VoiceBench.h"

namespace veskbench
{

const std::vector<BenchCase>& benchCases()
{
    static const std::vector<BenchCase> cases = [] {
        auto all = voiceCases();
        for (const auto& c : engineCases())
            all.push_back (c);
        return all;
    }();
    return cases;
}

} // namespace veskbench
