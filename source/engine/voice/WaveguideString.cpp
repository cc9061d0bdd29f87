/*
 * Runs one plucked string sample by sample as two delay loops, one per polarisation, coupled by a
 * loss matrix. process reads each line at a fractional delay, passes the samples through the
 * lattice, lowpass, dispersion and DC filters, mixes them, adds the pluck and bow drive and writes
 * the limited result back. prepare must come first, since process is silent while the lines are
 * empty; configure then sets delays and coefficients, and pluck arms the noise burst. Energy,
 * excursion and contact force measured late in one sample steer the delay and lattice of the next.
 */
#include "engine/voice/WaveguideString.h"

#include "engine/dsp/DspHelpers.h"
#include "engine/dsp/InlineMath.h"
#include "engine/runtime/CpuDispatch.h"
#include "engine/voice/ModeSums.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vesk
{

namespace
{
using dsp::clamp;
using dsp::softClip;

// updatePhaseDelay has this value built into its lattice term, so the two must change together or
// the string goes out of tune.
constexpr double restLattice = 3.0 / 17.0;

// Lane-wise the vector operations compute the bits of the scalar ones.
using modesums::loadPair;
using modesums::Pair;
using modesums::Quad;
typedef long long PairMask __attribute__ ((vector_size (16)));

VESK_HOT_INLINE void storePair (double* p, Pair v) noexcept
{
    std::memcpy (p, &v, sizeof (v));
}

// dsp::flushTiny on each lane.
VESK_HOT_INLINE Pair flushTiny (Pair v) noexcept
{
    // Both comparisons are false for NaN, so a NaN lane passes through unchanged.
    const PairMask tiny = (v < 1.0e-15) & (v > -1.0e-15);
    return tiny ? Pair {} : v;
}

// A line read; once a whole turn has been written every position holds its sample.
VESK_HOT_INLINE double readLine (const SampleLine<double>& line, int index, bool whole) noexcept
{
    // The unsigned cast makes negative positions wrap under the mask: index -1 becomes 8191.
    return whole ? line.data()[(std::uint32_t) index & (std::uint32_t) WaveguideString::lineMask]
                 : line.read ((std::uint32_t) index);
}

// Bridge penetration force and its antiderivative, smoothed over eps below the contact point.
VESK_HOT_INLINE double contactForceOf (double z, double eps) noexcept
{
    // The branches meet without a step: at z = -eps both the square and the straight line give eps
    // / 2.
    if (z >= 0.0)
        return 0.0;
    if (z >= -eps)
        return z * z / (2.0 * eps);
    return -z - 0.5 * eps;
}

VESK_HOT_INLINE double contactPotential (double z, double eps) noexcept
{
    if (z >= 0.0)
        return 0.0;
    if (z >= -eps)
        return z * z * z / (6.0 * eps);
    // Continues the cubic beyond the smoothing zone: at z = -eps, s is 0 and both forms give -eps
    // * eps / 6, so force differences across the joint stay continuous.
    const double s = z + eps;
    return -0.5 * s * s + 0.5 * eps * s - eps * eps / 6.0;
}

// Antiderivative of the buzz curve g(r) = 0.4 r + 0.45 tanh(12 r) + 1.15 r sin(22 r).
VESK_HOT_INLINE double buzzPotential (double r) noexcept
{
    // The tanh term is integrated as log cosh, written with exp (-24 r) so that nothing large is
    // exponentiated for r >= 0. The whole expression is 0 at r = 0.
    double sine, cosine;
    dsp::sinCos (22.0 * r, sine, cosine);
    return 0.2 * r * r
         + 0.45 * (r + (std::log (1.0 + std::exp (-24.0 * r)) - dsp::ln2) / 12.0)
         + (1.15 / 484.0) * (sine - 22.0 * r * cosine);
}
} // namespace

void WaveguideString::prepare (double newSampleRate)
{
    const double r = std::max (newSampleRate, 8000.0);
    sampleRate = r;
    lineA.assign ((size_t) lineLength);
    lineB.assign ((size_t) lineLength);
    excitationRing.assign ((size_t) ringLength);

    buzzDcPole = clamp (dsp::onePolePole (dsp::twoPi * 18.0, r), 0.9, 0.9996);
    loopDcPole = clamp (dsp::onePolePole (dsp::twoPi * 1.2, r), 0.98, 0.99995);
    energySlowCoef = dsp::onePole (1.0 / 0.006, r);
    energyFastCoef = dsp::onePole (1.0 / 0.0005, r);
    peakRiseCoef = dsp::onePole (1.0 / 0.0015, r);
    peakFallCoef = dsp::onePole (1.0 / 0.018, r);

    // The centre frequency is 4200 Hz, or 0.38 of the rate below about 11 kHz, which keeps the
    // tangent's argument under pi / 2.
    const double g = std::tan (dsp::pi * std::min (0.38 * r, 4200.0) / r);
    burstFilter = SvfCoefficients::of (g, 1.0 / 1.4);

    reset();
}

void WaveguideString::reset() noexcept
{
    writeIndexA = writeIndexB = ringWriteIndex = 0;
    lineA.clear (0);
    lineB.clear (0);
    excitationRing.clear (0);
    // The delays jump to their targets, so a cleared string does not start with a pitch glide.
    delay[0] = delayTarget[0];
    delay[1] = delayTarget[1];

    for (int i = 0; i < 2; ++i)
    {
        lowpassState[i] = latticeState[i] = 0.0;
        loopDc[i].clear();
        previousLoopValue[i] = thirdAllpassState[i] = 0.0;
    }
    burstState.clear();
    for (int i = 0; i < 4; ++i)
        dispersionStateA[i] = dispersionStateB[i] = 0.0;

    contactForce = buzzPrevious = buzzValue = monoLevel = 0.0;
    buzzDc.clear();
    excursionPeak = 0.0;
    energySlow = energyFast = delayOffset = monoPrevious = activity = 0.0;
    latticeCoefficient = restLattice;
    burstRemaining = 0;
    burstLength = 1;
    quietCount = 0;
    active = 0;
}

void WaveguideString::configure (double baseFrequency, double doubletSplit, double stringDamp, double hfDamping,
                                 double stringStiff, double stringJawari, double decaySec, bool force) noexcept
{
    const double rate = sampleRate;
    frequency = std::min (std::max (baseFrequency, 20.0), 0.42 * rate);

    const double split = clamp (doubletSplit, 0.0, 1.5);
    const double period = rate / frequency;
    // The upper bound leaves room in the 8192-sample line for the four-point read. At 48 kHz, 440
    // Hz gives 109.09 samples.
    const double l1 = clamp (period, 4.5, 8168.0);
    // A split of 1 lengthens the second loop by 3.8 cents: 109.09 samples become 109.33, and the
    // two polarisations beat slowly.
    const double l2 = clamp (period * std::pow (2.0, split * 3.8 / 1200.0), 4.5, 8168.0);
    delayTarget[0] = l1;
    delayTarget[1] = l2;
    if (force || delay[0] < 4.5)
    {
        delay[0] = l1;
        delay[1] = l2;
    }

    // The side level is 0 up to a split of 0.04, then follows the line, 0.575 at 0.5 for example,
    // and stays at 1 from about 1.27, where the line itself reaches 1.
    splitMix = split <= 0.04 ? 0.0 : (split > (1.0 - 0.3) / 0.55 ? 1.0 : 0.3 + 0.55 * split);
    dampCoefficient = 0.05 + 0.76 * clamp (0.78 * stringDamp + 0.28 * hfDamping, 0.02, 0.96);
    // Short loops have no room for the dispersion delay, so stiffness fades in from a period of 9
    // samples to 23. Its size stays at or below 0.46, which keeps the allpasses stable.
    stiffness = -clamp (stringStiff, 0.0, 1.0) * 0.46 * clamp ((l1 - 9.0) / 14.0, 0.0, 1.0);
    jawari = clamp (stringJawari, 0.0, 1.0);
    lengthWeight = clamp ((l1 - 11.0) / 18.0, 0.0, 1.0);

    // Loop loss: a symmetric 2x2 matrix scaled so that its larger eigenvalue gives the decay.
    const double ts = clamp (decaySec * (1.08 - 0.36 * stringDamp), 0.12, 30.0);
    // The gain of one turn that loses 60 dB in ts seconds: 100 samples at 48 kHz with ts = 2 give
    // exp (-6.908 * 100 / 96000), about 0.9928.
    const double g = clamp (std::exp (-dsp::ln1000 * l1 / (rate * ts)), 0.72, 0.99975);
    const double c = std::min ((1.0 - g) * 0.0024 + 0.00015, 0.0009);
    const double e = 0.72 * c;
    const double m = 0.6 * std::sqrt (c * e);
    // t, u and v are the entries of (I + A)^-1 (I - A) with A = [c m; m e]. As m * m is below c *
    // e, A is positive definite and the mix cannot add energy before scaling.
    const double n = 1.0 / std::max ((1.0 + c) * (1.0 + e) - m * m, 1.0);
    const double t = n * ((1.0 - c) * (1.0 + e) + m * m);
    const double u = n * ((1.0 + c) * (1.0 - e) + m * m);
    const double v = -2.0 * m * n;
    // Twice the larger eigenvalue; dividing by its half below makes gn the factor that brings the
    // slowest mode to g.
    const double s = t + u + std::sqrt ((t - u) * (t - u) + 4.0 * v * v);
    const double d = s > 1.0 ? 0.5 * s : 0.5;
    const double gn = clamp (g / d, 0.72, 0.99985);
    loss[0] = gn;
    loss[1] = gn * t;
    loss[2] = gn * v;
    loss[3] = gn * u;
}

void WaveguideString::pluck (double strikePos, double level) noexcept
{
    active = 1;
    quietCount = 0;
    pluckPosition = clamp (strikePos, 0.04, 0.96);
    pluckLevel = clamp (level, 0.01, 1.2);
    // Raising the activity at once keeps the quiet count in process from running while the new
    // pluck is still building up.
    activity = std::max (0.25 * pluckLevel, activity);
    // Harder plucks get shorter bursts: at 48 kHz level 1 lasts 0.5 ms, or 24 samples, and level
    // 0.2 lasts 1.42 ms, or 68.
    const long n = std::lround (0.001 * sampleRate * (1.65 - 1.15 * std::min (std::max (pluckLevel, 0.0), 1.0)));
    burstLength = (std::int32_t) std::max (n, 6L);
    burstRemaining = burstLength;
}

void WaveguideString::updatePhaseDelay() noexcept
{
    // The keys record the inputs of this result. They start as NaN, which equals nothing, so the
    // first process call computes the delay.
    phaseKeyFrequency = frequency;
    phaseKeyDamp = dampCoefficient;
    phaseKeyStiffness = stiffness;
    phaseKeyRate = sampleRate;

    const double w = clamp (dsp::twoPi * frequency / sampleRate, 1e-4, 2.75);
    const double sw = std::sin (w), cw = std::cos (w);
    const double d = dampCoefficient;
    const double lowpass = std::atan2 (d * sw, 1.0 - d * cw);
    // The fractions are 1 - k * k, 1 + k * k and 2 k for the resting k = 3/17; the small movements
    // of k during play are not compensated.
    const double lattice = std::atan2 ((280.0 / 289.0) * sw, (298.0 / 289.0) * cw + 6.0 / 17.0);
    double dispersion = 0.0;
    const double a = stiffness;
    // Same threshold as in process, so the delay is counted exactly when the two dispersion
    // sections run.
    if (std::abs (a) > 1e-5)
        dispersion = 2.0 * std::atan2 ((1.0 - a * a) * sw, 2.0 * a + (1.0 + a * a) * cw);
    const double r = loopDcPole;
    // The blocker leads in phase, so its term comes out negative and lengthens the line.
    const double dcBlocker = std::atan2 (r * sw, 1.0 - r * cw) - 0.5 * (dsp::pi - w);
    // Dividing radians by w gives samples. The 0.5 is the low-frequency delay of the allpass with
    // coefficient 1/3 at the end of the loop.
    phaseDelay = (lowpass + lattice + dispersion + dcBlocker) / w + 0.5;
}

VESK_HOT_CLONES void WaveguideString::process (double excitation, double shellDrive, double bowAmount, double spread,
                                               double& left, double& right, double& shell) noexcept
{
    if (active == 0 || lineA.empty())
    {
        left = right = shell = 0.0;
        return;
    }

    dsp::glide (delay[0], delayTarget[0], 0.025);
    dsp::glide (delay[1], delayTarget[1], 0.025);
    if (frequency != phaseKeyFrequency || dampCoefficient != phaseKeyDamp
        || stiffness != phaseKeyStiffness || sampleRate != phaseKeyRate)
        updatePhaseDelay();
    // The filters already delay the loop by this much, so the lines supply only the rest of the
    // period.
    const double compensation = phaseDelay;

    // Pluck: a raised-cosine noise burst through a band-pass.
    if (burstRemaining > 0)
    {
        // The first sample of the burst has 1 - w = 0, so the noise enters without a click.
        const double w = std::cos (dsp::twoPi * (double) (burstLength - burstRemaining) / (double) burstLength);
        --burstRemaining;
        const double x = 0.0425 * pluckLevel * (1.0 - w) * dsp::bipolar (noiseSeed);
        double band, low;
        burstState.step (burstFilter, x, band, low);
        excitation += band;
    }

    // Pluck-position comb.
    const int written = ringWriteIndex;
    excitationRing.write ((std::uint32_t) written, excitation);
    // Plucking at a fraction of the string cancels harmonics with a node there: 180 samples at
    // 0.26 give an echo 47 samples back. The bounds keep the echo inside the 2048-sample ring and
    // behind the sample just written.
    const int combDelay = (int) std::lround (clamp (std::max (delay[0] - compensation, 2.0) * pluckPosition, 1.0, 2046.0));
    const double combRead = excitationRing.read ((std::uint32_t) (written - combDelay));
    ringWriteIndex = (written + 1) & ringMask;
    const double cb = 0.44 * (excitation - 0.66 * combRead);

    // Amplitude-dependent pitch rise.
    const double rise = std::min (0.52 * lengthWeight * energySlow / (1.0 + 4.5 * energySlow), 0.42);
    const bool buzzing = jawari > 1e-4;
    const double jawariRise = buzzing ? 0.014 * delay[0] * lengthWeight * excursionPeak * jawari : 0.0;
    // A loud string shortens its loop and so sounds sharper. The offset moves by at most 0.01
    // sample per call, so the pitch bends without a jump.
    delayOffset += clamp (-(rise + jawariRise + delayOffset), -0.01, 0.01);
    // With a delay of at least 2 the read uses only samples already written; at exactly 2 the
    // furthest point lies on the write position, but its weight is 0.
    const double readDelay[2] = { clamp (delay[0] - compensation + delayOffset, 2.0, 8184.0),
                                  clamp (delay[1] - compensation + delayOffset, 2.0, 8184.0) };

    // Lattice coefficient, moved by the energy change and last sample's bridge contact.
    const double latticeTarget = restLattice + clamp (2.2 * lengthWeight * (energyFast - energySlow), -0.2, 0.3);
    latticeCoefficient += 0.25 * (latticeTarget - latticeCoefficient);
    const double peakFloor = std::max (excursionPeak, 0.00012);
    const double contactShift = buzzing ? clamp (0.22 * jawari * contactForce / peakFloor, -0.18, 0.28) : 0.0;
    // The range keeps 1 - k * k at 0.6156 or more, so the root below is real and the lattice
    // stable.
    const double k = clamp (latticeCoefficient + contactShift, -0.25, 0.62);
    const double kc = std::sqrt (1.0 - k * k);

    // More jawari lowers the threshold, from 0.86 of the recent peak to 0.14, so the string
    // touches the bridge for a larger part of its swing. The floor on the peak keeps it above zero
    // in silence.
    const double bridgeHeight = peakFloor * clamp (0.86 - 0.72 * jawari, 0.12, 0.86);
    const double eps = std::max (clamp (0.2 - 0.16 * jawari, 0.032, 0.2) * bridgeHeight, 1.2e-5);

    const double d = dampCoefficient;
    const double a = stiffness;
    const bool lineAWhole = lineA.whole(), lineBWhole = lineB.whole();
    const bool dispersive = std::abs (a) > 1e-5;
    const double dcGain = 0.5 * (1.0 + loopDcPole);

    // The two polarisations side by side, one in each lane: the same operations on each.
    const Pair readDelayPair = { readDelay[0], readDelay[1] };
    const Pair p = Pair { (double) writeIndexA, (double) writeIndexB } - readDelayPair;
    // floor, not a cast, because positions can be negative: write index 10 with delay 100.25 gives
    // -90.25, so index -91 and t = 0.75, where a cast would leave t negative.
    const double fiA = std::floor (p[0]), fiB = std::floor (p[1]);
    const int iA = (int) fiA, iB = (int) fiB;
    const Pair t = p - Pair { fiA, fiB };

    // Third-order Lagrange read.
    const Pair ym1 = { readLine (lineA, iA - 1, lineAWhole), readLine (lineB, iB - 1, lineBWhole) };
    const Pair y0 = { readLine (lineA, iA, lineAWhole), readLine (lineB, iB, lineBWhole) };
    const Pair y1 = { readLine (lineA, iA + 1, lineAWhole), readLine (lineB, iB + 1, lineBWhole) };
    const Pair y2 = { readLine (lineA, iA + 2, lineAWhole), readLine (lineB, iB + 2, lineBWhole) };
    const Pair tm1 = t - 1.0, tm2 = t - 2.0, tp1 = t + 1.0;
    const Pair outer[2] = { -t * tm1 * tm2, tp1 * t * tm1 };
    Quad outerSixths;
    std::memcpy (&outerSixths, outer, sizeof (outerSixths));
    outerSixths = outerSixths / 6.0;
    const Pair wm1 = { outerSixths[0], outerSixths[1] }, w2 = { outerSixths[2], outerSixths[3] };
    // The four weights sum to 1; halfway between samples they are -0.0625, 0.5625, 0.5625 and
    // -0.0625.
    const Pair x = wm1 * ym1 + tp1 * tm1 * tm2 / 2.0 * y0 - tp1 * t * tm2 / 2.0 * y1 + w2 * y2;

    // Normalised lattice allpass: lossless while k moves.
    Pair lattice = loadPair (latticeState);
    // k and kc act as a rotation of input and state, so their summed squares are kept. y needs the
    // old state and must come before the update.
    const Pair y = k * x + kc * lattice;
    lattice = kc * x - k * lattice;

    Pair lowpass = (1.0 - d) * y + d * loadPair (lowpassState);

    Pair q = lowpass;
    if (dispersive)
    {
        const Pair s0 = { dispersionStateA[0], dispersionStateB[0] }, s1 = { dispersionStateA[1], dispersionStateB[1] };
        const Pair s2 = { dispersionStateA[2], dispersionStateB[2] }, s3 = { dispersionStateA[3], dispersionStateB[3] };
        // Two equal first-order allpasses in series. v1 is stored twice, as the output history of
        // the first and the input history of the second.
        const Pair v1 = a * q + s0 - a * s1;
        const Pair v2 = a * v1 + s2 - a * s3;
        dispersionStateA[0] = q[0], dispersionStateB[0] = q[1];
        dispersionStateA[1] = v1[0], dispersionStateB[1] = v1[1];
        dispersionStateA[2] = v1[0], dispersionStateB[2] = v1[1];
        dispersionStateA[3] = v2[0], dispersionStateB[3] = v2[1];
        q = v2;
    }

    const Pair qPreviousPair = loadPair (previousLoopValue);
    const Pair w = qPreviousPair + (q - loadPair (thirdAllpassState)) / 3.0;
    storePair (previousLoopValue, q);
    storePair (thirdAllpassState, w);

    double forceNow = 0.0;
    const double q0 = q[0], qPrevious = qPreviousPair[0];
    if (buzzing && (q0 < -bridgeHeight || qPrevious < -bridgeHeight))
    {
        double force;
        // The potential difference over the distance moved is the mean force across the step,
        // which softens the aliasing of a sudden contact. For tiny moves the quotient would be
        // rounding noise, so the midpoint force is used.
        if (std::abs (q0 - qPrevious) > 1e-7)
            force = (contactPotential (q0 + bridgeHeight, eps) - contactPotential (qPrevious + bridgeHeight, eps)) / (q0 - qPrevious);
        else
            force = contactForceOf (0.5 * (q0 + qPrevious) + bridgeHeight, eps);
        forceNow = std::min (std::max (0.0, force), 1.05 * std::abs (w[0]) + 0.01);
    }

    const Pair dcIn = { loopDc[0].in, loopDc[1].in }, dcOut = { loopDc[0].out, loopDc[1].out };
    const Pair out = dcGain * (w - dcIn) + loopDcPole * dcOut;
    loopDc[0].in = w[0], loopDc[1].in = w[1];
    loopDc[0].out = out[0], loopDc[1].out = out[1];

    // Without the flush a decaying state would sink into denormals and slow the processor.
    storePair (lowpassState, flushTiny (lowpass));
    storePair (latticeState, flushTiny (lattice));
    const double oA = out[0], oB = out[1];

    // loss[2] serves both directions, so the coupling between the polarisations is symmetric.
    const Pair mixed = Pair { loss[1], loss[2] } * oA + Pair { loss[2], loss[3] } * oB;
    const double mA = mixed[0], mB = mixed[1];
    const double absorbed = 0.65 * (oA - mA) + 0.35 * (oB - mB);

    double bowForce = 0.0;
    if (bowAmount > 1e-4)
    {
        // Friction follows the speed difference between bow and string: it peaks near dv = 0.094
        // and falls beyond, which lets the string stick and slip.
        const double dv = 0.34 * bowAmount - 0.5 * (oA + 0.35 * oB);
        bowForce = 0.048 * bowAmount * dv / (4.5 * dv * dv + 0.04);
    }

    // Line input through the limiter, which bounds every stored sample.
    const double drive = cb + 0.08 * shellDrive + bowForce;
    Pair limited = 0.45 * (mixed + Pair { 0.98, 0.94 } * drive);
    modesums::softClipLanes (limited);
    limited = 2.222222222 /* 1 / 0.45 to 10 digits */ * limited;
    lineA.write ((std::uint32_t) writeIndexA, limited[0]);
    lineB.write ((std::uint32_t) writeIndexB, limited[1]);
    writeIndexA = (writeIndexA + 1) & lineMask;
    writeIndexB = (writeIndexB + 1) & lineMask;

    const double energy = 0.5 * (oA * oA + oB * oB);
    energySlow += energySlowCoef * (energy - energySlow);
    energyFast += energyFastCoef * (energy - energyFast);
    const double excursion = std::max (-oA, 0.0);
    excursionPeak += (excursion > excursionPeak ? peakRiseCoef : peakFallCoef) * (excursion - excursionPeak);
    activity = 0.992 * activity + 0.008 * energy;

    // Switching off takes more than 0.12 s of unbroken quiet, 5760 samples at 48 kHz; one louder
    // sample, comb input or bow restarts the count.
    if (activity < 1e-12 && std::abs (cb) < 1e-8 && bowAmount < 1e-4)
    {
        if (++quietCount > (std::int32_t) (0.12 * sampleRate))
            active = 0;
    }
    else
    {
        quietCount = 0;
    }

    double m = 0.54 * oA + 0.46 * oB;
    monoLevel = 0.996 * monoLevel + 0.004 * std::abs (m);

    if (monoLevel > 1e-7 && buzzing)
    {
        // Dividing by the running mean level makes the buzz depend on the wave's shape rather than
        // its loudness; z is scaled back below.
        const double v = clamp (m / std::max (monoLevel, 1e-6), -3.5, 3.5);
        // A smooth half-wave rectifier: v = 1 gives about 1.007, 0 gives 0.087 and -1 gives 0.007.
        const double r = clamp (0.5 * (v + std::sqrt (v * v + 0.03)), 0.0, 1.35);
        const double rPrevious = buzzPrevious;
        double shaped;
        if (std::abs (r - rPrevious) > 1e-6)
        {
            // The last sample's potential is this one's previous: computed once.
            const double previousPotential = rPrevious == buzzPotentialKey ? buzzPotentialValue : buzzPotential (rPrevious);
            // The old potential has been read by now; overwriting it earlier would make the
            // difference below zero.
            buzzPotentialValue = buzzPotential (r);
            buzzPotentialKey = r;
            shaped = (buzzPotentialValue - previousPotential) / (r - rPrevious);
        }
        else
        {
            const double mu = 0.5 * (r + rPrevious);
            shaped = 0.4 * mu + 1.15 * mu * std::sin (22.0 * mu) + 0.45 * softClip (12.0 * mu);
        }
        const double z = monoLevel * (shaped - 0.25 * v);
        // Stored for the next sample's contactShift, which avoids solving the bridge and the
        // lattice together.
        contactForce = forceNow;
        buzzPrevious = r;

        const double hp = 2.15 * (z - 0.92 * buzzValue);
        buzzValue = z;
        const double yb = buzzDc.process (hp, buzzDcPole);
        m += 1.32 * jawari * yb;
    }
    else
    {
        // A buzz that starts again later then begins from rest instead of from stale history.
        contactForce = buzzPrevious = buzzValue = 0.0;
        buzzDc.clear();
    }

    const double sigma = 0.5 * clamp (spread, 0.0, 1.0);
    const double side = splitMix * (oA - oB);
    // The side part enters with opposite signs, so left + right is 1.16 m whatever the spread.
    left = 0.58 * (m + sigma * side);
    right = 0.58 * (m - sigma * side);
    shell = softClip (1.4 * absorbed + 0.25 * m + 0.95 * (m - monoPrevious));
    monoPrevious = m;
}

} // namespace vesk
