#include "engine/voice/WaveguideString.h"

namespace vesk
{

void WaveguideString::reset()
{
    lineA.assign (lineLength, 0.0);
    lineB.assign (lineLength, 0.0);
    excitationRing.assign (ringLength, 0.0);
    active = 0;
}

} // namespace vesk
