#pragma once

#include "BenchCases.h"

#include "engine/patch/PatchValues.h"

namespace veskbench
{

// Voices rendered on their own (ModalVoice::renderSample), without the shared stages.
std::vector<BenchCase> voiceCases();

// The expensive voice paths of the chaos+orbit+fm+shimmer cases.
void addChaosOrbitFmShimmer (vesk::VoiceSettings& settings) noexcept;

} // namespace veskbench
