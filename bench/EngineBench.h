#pragma once

#include "OutputHash.h"

// The output of the case that runs; each case adds every sample it renders.
extern OutputHash gOutput;

// Whole-engine cases for the bench table: seconds of audio rendered by SynthEngine::renderFrame.
double engineIdle48k();
double engineOneVoice48k();
double engineSixteenVoices48k();
double engineIdle96k();
double engineOneVoice96k();
double engineSixteenVoices96k();
