#pragma once

#include "RenderFingerprint.h"

#include <string>

namespace vesktest
{

// Holds a render against its reference fingerprint, or, when the program runs with
// --update-fingerprints, keeps it for the reference file written at the end of the run.
void checkFingerprint (const std::string& name, const RenderFingerprint& now);

// The main() of a fingerprint test program over the reference file at path. With
// --update-fingerprints it rewrites the file from this run's renders (only the renders run, when
// a test filter is given) instead of checking them: for a change meant to change the sound.
int runFingerprintTests (int argc, char** argv, const std::string& path, const std::string& heading);

} // namespace vesktest
