#pragma once

// Prints the cost per sample of each effects unit in both quality modes, as a real-time factor.
void runFxBenchmarks();
