#pragma once

#include "RenderFingerprint.h"

#include <functional>
#include <string>
#include <vector>

namespace vesktest
{

// What to render of a case: its score from the start, for seconds, the score moved later by shift
// samples (the render then starts that much later, so that it lines up with the unmoved one) and
// held phrases times over, one phrase each test length.
struct RenderRequest
{
    double seconds = 0.0;
    int shift = 0;
    int phrases = 1;
};

// One case of a fingerprint program. A case whose score cannot be moved or repeated can only be
// sorted as stable.
struct FingerprintCase
{
    std::string name;
    bool shiftable = false;
    std::function<FingerprintBuilder (const RenderRequest& request, std::string& label, std::string& error)> render;
};

// The files a fingerprint program checks against and writes.
struct FingerprintFiles
{
    std::string fingerprints, fingerprintHeading;
    std::string classes, classHeading;
    double testSeconds = 0.0; // the length of the test's render, one phrase
    int chaoticPhrases = 4;   // how many phrases a chaotic case's test renders
};

// Renders a case and holds it to its reference: a stable case for the test length against its
// fingerprint within rounding, a chaotic one over chaoticPhrases phrases against the spread of
// its shifted renders (CaseClassFile.h). When the program runs with --update-fingerprints,
// renders it for the test length and keeps it for the reference file written at the end.
void checkCase (const FingerprintCase& c);

// The main() of a fingerprint test program. Besides the test run:
// - --update-fingerprints rewrites the fingerprints from this run's renders (only the renders run,
//   when a test filter is given): for a change meant to change the sound;
// - --write-renders DIR, in a build with VESK_PERTURBED_ROUNDING, writes each case's 8 s render to DIR;
// - --update-classes DIR, in the unchanged build, renders each case for 8 s against DIR's renders,
//   sorts it, renders a chaotic one with its score moved by 0 to 8 samples and writes the classes
//   and spreads to DIR/classes-<shard>.txt;
// - --merge-classes DIR writes the classes file from DIR's parts.
// The last three take the shards of GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX, so that they can
// run side by side.
int runFingerprintTests (int argc, char** argv, const FingerprintFiles& files, const std::vector<FingerprintCase>& cases);

} // namespace vesktest
