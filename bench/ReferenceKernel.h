#pragma once

namespace veskbench
{

// The yardstick timed in the same run as the engine cases, so that their costs can be read as
// multiples of it on a machine whose speed moves from run to run: a plain linear bank of 16 x 24
// two-pole modes at 48 kHz, stepped twice per output sample in double precision. It is built
// with the project's ordinary flags and must never be optimised: its cost is the unit.
// Renders seconds of audio and returns a sum of the output, which the caller keeps.
double runReferenceKernel (double seconds);

// The audio length of one timed run of the kernel.
constexpr double referenceKernelSeconds = 2.0;

} // namespace veskbench
