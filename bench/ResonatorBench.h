#pragma once

// Prints the cost per sample of the shell, body, taraf and waveguide string as real-time factors.
void runResonatorBenchmarks();
