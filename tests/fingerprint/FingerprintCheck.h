#pragma once

#include "RenderFingerprint.h"

#include <functional>
#include <string>
#include <vector>

namespace vesktest
{

// One case of a fingerprint program, renderable at any length and with its score shifted later by
// some samples (the render then starts that much later, so that it lines up with the unshifted
// one). A case whose score cannot be shifted can only be sorted as stable.
struct FingerprintCase
{
    std::string name;
    bool shiftable = false;
    std::function<FingerprintBuilder (double seconds, int shift, std::string& error)> render;
};

// The files a fingerprint program checks against and writes.
struct FingerprintFiles
{
    std::string fingerprints, fingerprintHeading;
    std::string classes, classHeading;
    double testSeconds = 0.0; // the length of the test's render
};

// Holds a render against its reference: a stable case against its fingerprint within rounding, a
// chaotic one against the spread of its shifted renders (CaseClassFile.h). When the program runs
// with --update-fingerprints, keeps it for the reference file written at the end of the run.
void checkFingerprint (const std::string& name, const RenderFingerprint& now);

// The main() of a fingerprint test program. Besides the test run:
// - --update-fingerprints rewrites the fingerprints from this run's renders (only the renders run,
//   when a test filter is given): for a change meant to change the sound;
// - --write-renders DIR, in a build with VESK_PERTURBED_ROUNDING, writes each case's 8 s render to DIR;
// - --update-classes DIR, in the unchanged build, renders each case for 8 s against DIR's renders,
//   sorts it, renders a chaotic one with its score shifted by 0 to 8 samples and writes the classes
//   and spreads to DIR/classes-<shard>.txt;
// - --merge-classes DIR writes the classes file from DIR's parts.
// The last three take the shards of GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX, so that they can
// run side by side.
int runFingerprintTests (int argc, char** argv, const FingerprintFiles& files, const std::vector<FingerprintCase>& cases);

} // namespace vesktest
