#include "BenchCases.h"

#include <xmmintrin.h>

namespace veskbench
{

RenderTime renderCase (const BenchCase& c, double seconds, RenderSink& sink)
{
    // Flush-to-zero and denormals-are-zero, as the audio callback sets them.
    constexpr unsigned flushBits = 0x8040;
    const unsigned saved = _mm_getcsr();
    _mm_setcsr (c.flushDenormals ? (saved | flushBits) : (saved & ~flushBits));
    CaseRun run (seconds, sink);
    c.render (run);
    const RenderTime time = run.finish();
    _mm_setcsr (saved);
    return time;
}

} // namespace veskbench
