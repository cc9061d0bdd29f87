#pragma once

#include "BenchCases.h"

namespace veskbench
{

// The whole engine (SynthEngine::renderFrame): idle, held notes, the dearest patch, a sweep over
// the number of ringing voices and a long tail.
std::vector<BenchCase> engineCases();

} // namespace veskbench
