#include "engine/fx/Rvx4Reverb.h"

namespace vesk
{

void Rvx4Reverb::reset()
{
    for (int i = 0; i < 16; ++i)
    {
        linesA[i].assign (lineLength, 0.0f);
        linesB[i].assign (lineLength, 0.0f);
    }
    preDelayLeft.assign (preDelayLength, 0.0f);
    preDelayRight.assign (preDelayLength, 0.0f);
    earlyLeft.assign (earlyLength, 0.0f);
    earlyRight.assign (earlyLength, 0.0f);
    needsUpdate = 1;
}

} // namespace vesk
