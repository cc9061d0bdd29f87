/*
 * Turns one frame of a mono signal, a stereo pair and a shell pair into one stereo frame. The mono
 * part feeds two resonant band-passes, joins the low-cut sides and passes through an equaliser,
 * treble shaping and a limiter into two delay rings, whose taps supply the reflections and widen
 * the image. prepare sets the rate that all coefficients depend on, update computes targets from
 * the parameters, and process glides towards them frame by frame. After enough silence the state
 * is zeroed, and process returns zeros until a nonzero input arrives.
 */
#include "engine/stages/BodyStage.h"

#include "engine/dsp/AllPass.h"
#include "engine/dsp/DspHelpers.h"
#include "engine/runtime/CpuDispatch.h"

#include <algorithm>
#include <iterator>
#include <cmath>

namespace vesk
{

namespace
{
// Constant-peak band-pass: b0, b2 = -b0, a1, a2.
void bandPass (double* c, double f, double q, double rate) noexcept
{
    // The gain at f is 1 whatever q is, so changing q alters the width of the band and not its
    // peak. f has to stay below half the rate.
    const double w = dsp::twoPi * f / rate;
    const double alpha = std::sin (w) / (2.0 * q);
    c[0] = alpha / (1.0 + alpha);
    c[1] = -c[0];
    c[2] = -2.0 * std::cos (w) / (1.0 + alpha);
    c[3] = (1.0 - alpha) / (1.0 + alpha);
}

// Transposed direct form II; the band-pass has no b1 term.
inline double runBandPass (const double* c, double* z, double x) noexcept
{
    // y comes first because both states need it, and z[0] must take the old z[1] before the next
    // line overwrites it.
    const double y = c[0] * x + z[0];
    z[0] = z[1] - c[2] * y;
    z[1] = c[1] * x - c[3] * y;
    return y;
}

// Takes five coefficients in the order b0, b1, b2, a1, a2, so a1 sits at index 3 here but at index
// 2 in a band-pass set; the two kinds of set cannot be exchanged.
inline double runBiquad (const double* c, double* z, double x) noexcept
{
    const double y = c[0] * x + z[0];
    z[0] = c[1] * x - c[3] * y + z[1];
    z[1] = c[2] * x - c[4] * y;
    return y;
}

// Glides every value; true when none of them moved.
template <int n>
inline bool glideAll (double (&current)[n], const double (&target)[n], double k) noexcept
{
    // The glide call stands to the left of && so that it runs for every value; with still in
    // front, the first moving value would stop the later ones from gliding.
    bool still = true;
    for (int i = 0; i < n; ++i)
        still = dsp::glideStill (current[i], target[i], k) && still;
    return still;
}

} // namespace

void BodyStage::prepare (double newSampleRate) noexcept
{
    // The floor of 8000 puts half the rate at 4000 Hz or more, above the fixed 3200 and 3400 Hz
    // filters set up in update.
    sampleRate = std::max (newSampleRate, 8000.0);
    clearStates();
    snapToTargets();
    // Has to follow the assignment of sampleRate, from which update derives its coefficients and
    // delays.
    update (false, 245.0, 0.35, 0.55, 0.0, 0.65, 0.0);
}

void BodyStage::reset() noexcept
{
    // Keeps the targets and the rate-dependent coefficients as they are, so prepare must have run
    // before.
    clearStates();
    snapToTargets();
}

void BodyStage::clearStates() noexcept
{
    // A full restart also rewinds these two; restIfSilent calls clearSignal directly, so falling
    // silent in mid-play does not restart the swirl.
    ringIndex = 0;
    swirlPhase = 0.0;
    clearSignal();
}

// Everything that carries signal; the ring position and the swirl phase run on.
void BodyStage::clearSignal() noexcept
{
    std::fill (std::begin (ringLeft), std::end (ringLeft), 0.0);
    std::fill (std::begin (ringRight), std::end (ringRight), 0.0);
    monoLow = leftLow = rightLow = 0.0;
    cavityState[0] = cavityState[1] = secondState[0] = secondState[1] = 0.0;
    sheenStateLeft[0] = sheenStateLeft[1] = sheenStateRight[0] = sheenStateRight[1] = 0.0;
    smooth16kLeft = smooth16kRight = smooth7kLeft = smooth7kRight = 0.0;
    lowLeft = lowRight = reflectionLeft = reflectionRight = 0.0;
    diffuseLeft = diffuseRight = haasState = 0.0;
    presenceLeft[0] = presenceLeft[1] = presenceRight[0] = presenceRight[1] = 0.0;
    harshness = 0.0;
    quietFrames = 0;
    // Only valid because everything above is now exactly zero: process skips the whole chain on
    // this flag.
    resting = 1;
}

void BodyStage::restIfSilent() noexcept
{
    // Scanning both rings is costly, so it happens only when the count is a multiple of 256.
    quietFrames = dsp::nextCount (quietFrames);
    if ((quietFrames & 255) != 0)
        return;
    // Must list every filter and follower state that clearSignal zeroes; one left out could be cut
    // off while still ringing.
    const double filters[] = { monoLow, leftLow, rightLow, cavityState[0], cavityState[1], secondState[0], secondState[1],
                               sheenStateLeft[0], sheenStateLeft[1], sheenStateRight[0], sheenStateRight[1],
                               smooth16kLeft, smooth16kRight, smooth7kLeft, smooth7kRight, lowLeft, lowRight,
                               reflectionLeft, reflectionRight, diffuseLeft, diffuseRight, haasState,
                               presenceLeft[0], presenceLeft[1], presenceRight[0], presenceRight[1], harshness };
    // The filters first: while they ring, the rings need no look.
    if (! (dsp::largestMagnitude (filters, (int) std::size (filters)) < dsp::restFloor)
        || ! (std::max (dsp::largestMagnitude (ringLeft, ringLength), dsp::largestMagnitude (ringRight, ringLength)) < dsp::restFloor))
        return;
    // Replaces the inaudible remainder with exact zeros and lets process take its short path from
    // the next silent frame.
    clearSignal();
}

void BodyStage::snapToTargets() noexcept
{
    glidesStill = 0;
    air = airTarget;
    sheen = sheenTarget;
    width = widthTarget;
    lowBody = lowBodyTarget;
    monoPole = monoPoleTarget;
    sidePole = sidePoleTarget;
    std::copy (std::begin (cavityTarget), std::end (cavityTarget), cavity);
    std::copy (std::begin (secondTarget), std::end (secondTarget), second);
    std::copy (std::begin (sheenEqTarget), std::end (sheenEqTarget), sheenEq);
}

void BodyStage::update (bool snap, double cavityFreq, double bodyAir, double radiationSheen, double swirl,
                        double stereoSpread, double subBody) noexcept
{
    const double rate = sampleRate;
    // Without this, process would go on skipping the glides once they had settled and would never
    // reach the new targets.
    glidesStill = 0;
    airTarget = dsp::clamp (bodyAir, 0.0, 1.0);
    sheenTarget = dsp::clamp (radiationSheen, 0.0, 1.0);
    widthTarget = dsp::clamp (stereoSpread, 0.0, 1.0);
    lowBodyTarget = dsp::clamp (subBody, 0.0, 1.0);
    const double cavityHz = dsp::clamp (cavityFreq, 65.0, 420.0);

    glide = dsp::onePole (1.0 / 0.008, rate);
    // A swirl of 0.01 or less gives a step of exactly 0, which process takes as off. A swirl of 1
    // at 48000 Hz advances the phase by about 0.00013 radians a frame.
    swirlStep = swirl > 0.01 ? dsp::twoPi * swirl / rate : 0.0;

    bandPass (cavityTarget, cavityHz, cavityHz < 140.0 ? 2.0 : 2.4, rate);
    // Sits at 1.4 times the cavity frequency but not below 110 Hz: 245 gives 343 Hz, while 65
    // would give 91 and is raised to 110.
    bandPass (secondTarget, cavityHz < 110.0 / 1.4 ? 110.0 : std::min (1.4 * cavityHz, 620.0), 2.2, rate);

    {
        const double a = std::pow (10.0, 0.2375 * sheenTarget); // A = 10^(dB / 40) of a peak of up to 9.5 dB
        const double w = dsp::twoPi * 3400.0 / rate;
        const double alpha = std::sin (w) / 1.1; // Q 0.55
        const double cw = std::cos (w);
        const double a0 = 1.0 + alpha / a;
        // A sheen of 0 makes a equal to 1, so numerator and denominator coincide and the equaliser
        // passes its input unchanged.
        sheenEqTarget[0] = (1.0 + alpha * a) / a0;
        sheenEqTarget[1] = -2.0 * cw / a0;
        sheenEqTarget[2] = (1.0 - alpha * a) / a0;
        sheenEqTarget[3] = -2.0 * cw / a0;
        sheenEqTarget[4] = (1.0 - alpha / a) / a0;
    }

    // More low body lowers the cutoffs of the bass that process subtracts: from 520 to 65 Hz for
    // the sides and from 290 to 32 Hz for mono.
    sidePoleTarget = dsp::onePolePole (dsp::twoPi * (520.0 - 455.0 * lowBodyTarget), rate);
    monoPoleTarget = dsp::onePolePole (dsp::twoPi * (290.0 - 258.0 * lowBodyTarget), rate);

    // The first update has no earlier sound to glide from, so it jumps to its targets as a
    // requested snap does.
    if (snap || initialised == 0)
    {
        snapToTargets();
        initialised = 1;
    }

    // Despite their names these hold one minus the pole, the step for the form y += (x - y) * k.
    // They depend on the rate alone and therefore take effect without a glide.
    air16kPole = 1.0 - dsp::onePolePole (dsp::twoPi * 16500.0, rate);
    reflectionPole = 1.0 - dsp::onePolePole (dsp::twoPi * 12500.0, rate);
    lowSplitPole = 1.0 - dsp::onePolePole (dsp::twoPi * 95.0, rate);
    air7kPole = 1.0 - dsp::onePolePole (dsp::twoPi * 7200.0, rate);
    bandPass (presence, 3200.0, 0.85, rate);
    // The limiter's follower rises within about 3 ms and falls over about 85 ms, so it catches a
    // strike quickly and lets go without fluttering.
    harshAttack = dsp::onePoleFromTime (0.003, rate);
    harshRelease = dsp::onePoleFromTime (0.085, rate);

    static constexpr double leftMs[6] = { 2.3, 4.9, 8.3, 12.1, 16.7, 22.3 };
    static constexpr double rightMs[6] = { 3.1, 6.1, 9.7, 14.3, 19.1, 25.7 };
    const double ms = rate / 1000.0;
    // At 48000 Hz the first left delay is 110.4 frames, cut to 110. At high rates the long delays
    // stop at 2040, which must stay below the ring length or a tap would wrap round to a newer
    // frame.
    for (int i = 0; i < 6; ++i)
    {
        tapsLeft[i] = (std::int32_t) dsp::clamp (std::trunc (ms * leftMs[i]), 4.0, 2040.0);
        tapsRight[i] = (std::int32_t) dsp::clamp (std::trunc (ms * rightMs[i]), 4.0, 2040.0);
    }
    // 0.42 ms is 20 frames at 48000 Hz; at 8000 Hz the 3 frames it would give are raised to 4.
    haasDelay = (std::int32_t) dsp::clamp (std::trunc (0.00042 * rate), 4.0, 64.0);
}

VESK_HOT_CLONES BodyStage::Output BodyStage::process (double mono, double left, double right, double shellLeft, double shellRight) noexcept
{
    // Once a step moves none of them, none moves until the targets do.
    if (glidesStill == 0)
    {
        // Runs before the rest check, so parameters changed during silence settle without waiting
        // for sound.
        bool still = dsp::glideStill (air, airTarget, glide);
        still = dsp::glideStill (sheen, sheenTarget, glide) && still;
        still = dsp::glideStill (width, widthTarget, glide) && still;
        still = dsp::glideStill (lowBody, lowBodyTarget, glide) && still;
        still = dsp::glideStill (monoPole, monoPoleTarget, glide) && still;
        still = dsp::glideStill (sidePole, sidePoleTarget, glide) && still;
        // The coefficients themselves glide, which spares this loop the sines and powers that
        // update needs to compute them.
        still = glideAll (cavity, cavityTarget, glide) && still;
        still = glideAll (second, secondTarget, glide) && still;
        still = glideAll (sheenEq, sheenEqTarget, glide) && still;
        glidesStill = still ? 1 : 0;
    }

    // At rest and without input every filter and ring stays exactly zero.
    if (resting != 0 && mono == 0.0 && left == 0.0 && right == 0.0 && shellLeft == 0.0 && shellRight == 0.0)
    {
        restStep();
        return { 0.0, 0.0 };
    }
    // The full chain now runs, through the tail as well, until clearSignal sets the flag again.
    resting = 0;

    const double s = sheen, wd = width, lb = lowBody;

    monoLow = monoPole * monoLow + (1.0 - monoPole) * mono;
    leftLow = sidePole * leftLow + (1.0 - sidePole) * left;
    rightLow = sidePole * rightLow + (1.0 - sidePole) * right;

    const double cav = runBandPass (cavity, cavityState, mono);
    const double sec = runBandPass (second, secondState, mono);
    const double airSig = air * 0.65 * (0.55 * cav + 0.25 * sec);

    // Sheen moves weight from the full signal to its low-cut part: direct falls from 0.72 to 0.27
    // while upper rises from 0.8 to 1.55.
    const double direct = 0.72 - 0.45 * s, upper = 0.8 + 0.75 * s, upperLow = 0.75 + 0.45 * s;
    const auto sideMix = [&] (double x, double xLow) {
        const double plain = direct * x + upper * (x - xLow);
        const double lowBodied = 0.45 * x + upperLow * (x - xLow);
        return plain + lb * (lowBodied - plain);
    };
    const double monoPlain = (0.28 - 0.14 * s) * mono + (0.62 + 0.35 * s) * (mono - monoLow);
    // At full low body only 0.92 times the low-cut mono remains, with the cutoff by then down at
    // 32 Hz.
    const double monoMix = monoPlain + lb * (0.92 * (mono - monoLow) - monoPlain);
    const double inLeft = monoMix + airSig + shellLeft + sideMix (left, leftLow);
    const double inRight = monoMix + airSig + shellRight + sideMix (right, rightLow);

    const double eqL = runBiquad (sheenEq, sheenStateLeft, inLeft);
    const double eqR = runBiquad (sheenEq, sheenStateRight, inRight);

    smooth16kLeft += (eqL - smooth16kLeft) * air16kPole;
    smooth16kRight += (eqR - smooth16kRight) * air16kPole;
    // A gentle treble cut: low tones pass the smoother intact and keep a gain of 0.78 + 0.22 = 1,
    // while the highest fall towards 0.78.
    const double l1 = 0.78 * eqL + 0.22 * smooth16kLeft;
    const double r1 = 0.78 * eqR + 0.22 * smooth16kRight;
    smooth7kLeft += (l1 - smooth7kLeft) * air7kPole;
    smooth7kRight += (r1 - smooth7kRight) * air7kPole;

    const double lift = 0.12 + 0.16 * s;
    // Adds back what lies above about 7200 Hz, from 12 percent extra without sheen to 28 percent
    // at full sheen.
    double l2 = l1 + lift * (l1 - smooth7kLeft);
    double r2 = r1 + lift * (r1 - smooth7kRight);

    // Harshness limiter on the presence band.
    const double bl = runBandPass (presence, presenceLeft, l2);
    const double br = runBandPass (presence, presenceRight, r2);
    // One follower on the louder channel drives both, so limiting does not pull the stereo image
    // to one side.
    const double env = std::max (std::abs (bl), std::abs (br));
    harshness += (env - harshness) * (harshness < env ? harshAttack : harshRelease);
    if (harshness > 0.22)
    {
        // k starts at 0 on the threshold, so the limiter sets in without a jump. A level of 0.5
        // gives 0.28 / 0.64, about 0.44; the cap of 0.62 is reached near 0.81 and leaves 38
        // percent of the band at its centre.
        const double k = std::min ((harshness - 0.22) / (harshness + 0.14), 0.62);
        l2 -= k * bl;
        r2 -= k * br;
    }

    // Early reflections, cross-fed with alternating signs, and the Haas path on the right.
    const int at = ringIndex;
    // Written before the taps are read, so a tap of t returns the frame from exactly t calls ago.
    ringLeft[at] = l2;
    ringRight[at] = r2;
    ringIndex = (at + 1) & ringMask;
    // The unsigned casts let a negative index wrap: with at 5 and t 20, the mask turns -15 into
    // the slot 15 before the ring's end.
    const auto tapL = [&] (std::int32_t t) { return ringLeft[(std::uint32_t) (at - t) & (std::uint32_t) ringMask]; };
    const auto tapR = [&] (std::int32_t t) { return ringRight[(std::uint32_t) (at - t) & (std::uint32_t) ringMask]; };

    const double sumL = 0.42 * tapL (tapsLeft[0]) - 0.36 * tapR (tapsLeft[1]) + 0.31 * tapL (tapsLeft[2])
                      - 0.25 * tapR (tapsLeft[3]) + 0.2 * tapL (tapsLeft[4]) - 0.16 * tapR (tapsLeft[5]);
    const double sumR = 0.42 * tapR (tapsRight[0]) - 0.36 * tapL (tapsRight[1]) + 0.31 * tapR (tapsRight[2])
                      - 0.25 * tapL (tapsRight[3]) + 0.2 * tapR (tapsRight[4]) - 0.16 * tapL (tapsRight[5]);
    reflectionLeft += (sumL - reflectionLeft) * reflectionPole;
    // The right sum goes in negated, so the nearest reflection arrives inverted on the right and
    // upright on the left, which sets the two sides apart.
    reflectionRight += (-sumR - reflectionRight) * reflectionPole;

    const double dl = dsp::allPass (diffuseLeft, reflectionLeft, 0.4);
    const double dr = dsp::allPass (diffuseRight, reflectionRight, 0.4);

    const double h0 = tapR (haasDelay);
    const double hs = dsp::allPass (haasState, h0, 0.62);

    // At width 0 both outputs are the limited signal alone. At width 1 the right keeps 0.15 of it
    // and takes 0.85 of the delayed path, while the left stays undelayed.
    const double outR = (1.0 - 0.85 * wd) * r2 + 0.85 * wd * hs + 1.25 * wd * dr;
    const double outL = l2 + 1.25 * wd * dl;

    lowLeft += (outL - lowLeft) * lowSplitPole;
    lowRight += (outR - lowRight) * lowSplitPole;
    // Narrows the bass: taking 0.16 of the low difference from one side and giving it to the other
    // leaves 68 percent of that difference.
    const double diff = lowLeft - lowRight;
    double yl = outL - 0.16 * diff;
    double yr = outR + 0.16 * diff;

    if (swirlStep > 0.0)
    {
        swirlPhase += swirlStep;
        if (swirlPhase > dsp::twoPi)
            swirlPhase -= dsp::twoPi;
        // Cosine and sine put the two gains a quarter turn apart, each moving between 0.86 and
        // 1.14.
        yl *= 1.0 + 0.14 * std::cos (swirlPhase);
        yr *= 1.0 + 0.14 * std::sin (swirlPhase);
    }
    // Checked after yl and yr are computed, so the frame on which the state is cleared still goes
    // out with its tail. A single nonzero input restarts the count.
    if (mono == 0.0 && left == 0.0 && right == 0.0 && shellLeft == 0.0 && shellRight == 0.0)
        restIfSilent();
    else
        quietFrames = 0;
    return { yl, yr };
}

} // namespace vesk
