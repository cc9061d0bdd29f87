#pragma once

// The dearest factory programs at 96 kHz with 8 notes struck at once, played through the processor
// in 128-sample blocks: the average cost as a fraction of one core and the worst block as a
// fraction of the block's duration (the best of three fresh instances).
void runProgramBenchmarks();
