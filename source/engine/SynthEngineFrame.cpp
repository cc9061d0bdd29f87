#include "engine/SynthEngine.h"

#include "engine/DspHelpers.h"

#include <algorithm>
#include <cmath>

namespace vesk
{

namespace
{
using dsp::clamp;


double roomNoiseStep (std::uint32_t& state, double* f, double z) noexcept
{
    const double n = dsp::bipolar (state);
    f[0] = 0.997 * f[0] + 0.029 * n;
    f[1] = 0.985 * f[1] + 0.0325 * n;
    f[2] = 0.95 * f[2] + 0.048 * n;
    f[3] += z * (f[0] + f[1] + f[2] - f[3]);
    f[4] += z * (f[3] - f[4]);
    return f[4];
}

struct Folder
{
    double s, K, a;

    double operator() (double x) const noexcept { return (1.0 - s) * x + a * std::sin (K * std::tanh (0.92 * x)); }
};

// Coupling weight of two voices by their distance in semitones: octaves, fifths, fourths and
// near-unisons; 0 skips the pair.
struct CouplingWeights
{
    double weight[128] {};

    constexpr CouplingWeights()
    {
        weight[12] = weight[24] = 0.038;
        weight[7] = weight[19] = 0.026;
        weight[5] = 0.02;
        weight[0] = weight[1] = weight[2] = 0.01;
    }
};
constexpr CouplingWeights couplingWeights;

double clip98 (double x) noexcept
{
    return clamp (x, -0.98, 0.98);
}
} // namespace

double SynthEngine::externalExcitation (float inLeft, float inRight) noexcept
{
    const double d = patch.extAudioDrive;
    if (! (d > 1e-5))
        return 0.0;

    const double x = ((double) inLeft + (double) inRight) * 0.5 * (0.4 + 3.6 * d);
    const double y = x >= 1.0 ? 1.0 : (x <= -1.0 ? -1.0 : 1.5 * x * (1.0 - x * x / 3.0));
    const double e = 0.055 * d * y;

    // With nothing sounding the input rings a soft note of its own.
    if (std::abs (e) > 1e-4 && activeVoiceCount() == 0)
    {
        auto& voice = voices[0];
        voicesIdle = 0;
        voice.strike (60, patch.voice(), ++noteCounter, 1, false, 0.02, -1.0);
        voice.held = 0;
        voice.released = 1;
    }
    return e;
}

void SynthEngine::rebuildCouplingPairs (std::uint32_t activeMask, double sympathy) noexcept
{
    auto& pairs = couplingPairs;
    pairs.activeMask = activeMask;
    pairs.sympathy = sympathy;
    pairs.count = 0;

    int list[numVoices];
    int n = 0;
    for (int v = 0; v < numVoices; ++v)
    {
        pairs.notes[v] = voices[v].note;
        if ((activeMask >> v) & 1u)
            list[n++] = v;
    }
    if (n < 2)
        return;

    const double scale = n > 6 ? 2.2 * std::max (6.0 / n, 0.42) : 2.2;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
        {
            const int a = voices[list[i]].note, b = voices[list[j]].note;
            const unsigned d = (unsigned) std::abs (a - b);
            const double w = d < 128u ? couplingWeights.weight[d] : 0.0;
            if (w == 0.0)
                continue;

            const double h = clamp ((std::max (a, b) - 55) / 29.0, 0.0, 1.0);
            double c = (0.8 + 0.55 * h) * sympathy * w;
            c = c < 0.168 ? 2.5 * c : 0.42;
            pairs.first[pairs.count] = (std::uint8_t) list[i];
            pairs.second[pairs.count] = (std::uint8_t) list[j];
            pairs.weight[pairs.count] = c * scale;
            ++pairs.count;
        }
}

void SynthEngine::computeCoupling() noexcept
{
    std::fill (std::begin (voiceCoupling), std::end (voiceCoupling), 0.0);
    const double sympathy = patch.sympathy;
    if (sympathy <= 1e-4)
        return;

    double motion[numVoices], drive[numVoices];
    std::uint32_t mask = 0;
    bool notesMoved = false;
    for (int v = 0; v < numVoices; ++v)
    {
        const auto& voice = voices[v];
        if (! voice.active)
            continue;
        mask |= 1u << v;
        notesMoved = notesMoved || voice.note != couplingPairs.notes[v];
        const double m = voice.couplingMotion();
        motion[v] = m;
        drive[v] = dsp::softClip (0.45 * m);
    }
    if (notesMoved || mask != couplingPairs.activeMask || sympathy != couplingPairs.sympathy)
        rebuildCouplingPairs (mask, sympathy);

    const auto& pairs = couplingPairs;
    for (int k = 0; k < pairs.count; ++k)
    {
        const int i = pairs.first[k], j = pairs.second[k];
        if (std::abs (motion[i]) < 1e-6)
            continue;
        const double c = pairs.weight[k];
        voiceCoupling[j] += c * drive[i];
        voiceCoupling[i] += c * drive[j];
    }
}

// What computeCoupling does while no voice is active, without looking at the voices; the
// couplings were cleared as the last voice ended.
void SynthEngine::idleCoupling() noexcept
{
    const double sympathy = patch.sympathy;
    if (sympathy > 1e-4 && (couplingPairs.activeMask != 0 || sympathy != couplingPairs.sympathy))
        rebuildCouplingPairs (0, sympathy);
}

void SynthEngine::roomToneStep (double& noiseLeft, double& noiseRight) noexcept
{
    const double hall = patch.humanHallTone;
    noiseLeft = noiseRight = 0.0;
    if (! (hall >= 1e-4 && (patch.humanNoise > 1e-4 || hall > 1e-4)))
        return;

    const double h = clamp (hall, 0.0, 1.0);
    const double rate = roomTone.sampleRate;
    const double z = std::min (dsp::twoPi * 950.0 / rate, 0.25);
    const double left = roomNoiseStep (roomTone.randomLeft, roomTone.left, z);
    const double right = roomNoiseStep (roomTone.randomRight, roomTone.right, z);

    roomTone.phase += dsp::twoPi * 0.14 / rate;
    if (roomTone.phase > dsp::twoPi)
        roomTone.phase -= dsp::twoPi;
    const double g = (0.92 + 0.08 * std::sin (roomTone.phase)) * 0.0036 * h * h;
    noiseLeft = left * g;
    noiseRight = right * g;
}

void SynthEngine::stringBusStep (double stringLeft, double stringRight, double& left, double& right) noexcept
{
    auto& b = stringBus;
    const double in = std::abs (stringLeft) + std::abs (stringRight);
    if (in < 1e-10 && b.follower < 1e-10)
        return;

    double unused, unusedLow, bandL, bandR;
    const double highL = b.highPassLeft.step (b.highPass, stringLeft, unused, unusedLow);
    const double highR = b.highPassRight.step (b.highPass, stringRight, unused, unusedLow);
    b.bandLeftState.step (b.bandLeft, highL, bandL, unusedLow);
    b.bandRightState.step (b.bandRight, highR, bandR, unusedLow);

    const double outL = highL + 0.05 * bandL;
    const double outR = highR + 0.05 * bandR;
    left += outL;
    right += outR;

    const double v = std::abs (outL) + std::abs (outR);
    b.follower = v > b.follower ? v : 0.996 * b.follower + 0.004 * v;
    if (b.follower < 1e-14 && in < 1e-12)
        b.follower = 0.0;
}

void SynthEngine::publishDisplay() noexcept
{
    if (++displayCounter <= 255)
        return;
    displayCounter = 0;
    auto& slot = display.writeSlot();
    slot.lfo1Phase = (float) modulation.lfo1.phase;
    slot.lfo2Phase = (float) modulation.lfo2.phase;
    slot.laneStep = stringBus.displayStep;
    display.commitWriteSlot();
}

void SynthEngine::updateEffectSettings() noexcept
{
    using T = ModulationTarget;
    const auto& p = patch;
    const auto& o = modulation.storedOffsets;
    const bool hq = p.fxHqMode != 0;

    output.wavefoldTarget = clamp (p.wavefold + o.of (T::Wavefold), 0.0, 1.0);
    output.tarafMixTarget = clamp (p.tarafMix + o.of (T::TarafMix), 0.0, 1.0);
    granular.setSettings ({ hq, p.grainFreeze != 0, p.grainFeedback, clamp (p.grainPitch + o.of (T::GrainPitch), -12.0, 12.0),
                            p.grainSizeMs, p.grainDensity, p.grainReverse, clamp (p.grainInject + o.of (T::GrainInject), 0.0, 1.0),
                            p.grainSpray, p.grainJitter, p.grainShape });
    saturation.setSettings ({ hq, clamp (p.satDrive + o.of (T::SatDrive), 0.0, 1.0), p.satFlux, clamp (p.satTone, -1.0, 1.0),
                              p.satMix });
    delay.setSettings ({ hq, clamp (p.delayMix + o.of (T::DelayMix), 0.0, 1.0), p.delayTimeMs, p.delayInertia,
                         p.delayFeedback, p.delayRotate, p.delayDiffuse, p.delayTone, p.delayReverse });
    reverb.setSettings ({ hq, clamp (p.spaceMix + o.of (T::SpaceMix), 0.0, 1.0), p.spaceSize, p.spaceDecay,
                          p.spacePreDelayMs, p.spaceErBalance, p.spaceLoMidDamp, p.spaceHiDamp, p.spaceWidth });
}

// Every active voice onto the buses, panned by its pitch class.
VoiceBuses SynthEngine::renderVoices (double excitation) noexcept
{
    VoiceBuses b;
    const double shellDrive = patch.sympathy * output.shellFeedback;
    for (int v = 0; v < numVoices; ++v)
    {
        auto& voice = voices[v];
        if (! voice.active)
            continue;
        double c = 0.0, l = 0.0, r = 0.0, lo = 0.0, hi = 0.0;
        voice.renderSample (activeVoice, c, l, r, lo, hi, excitation, shellDrive + voiceCoupling[v]);
        b.anyActive = b.anyActive || voice.active != 0; // a voice that ended here no longer counts

        // A note without a pitch class sits in the centre.
        const bool hasPitchClass = voice.note >= 0 && voice.note <= 127;
        const double gl = hasPitchClass ? panLeft[voice.note % 12] : dsp::panCentre;
        const double gr = hasPitchClass ? panRight[voice.note % 12] : dsp::panCentre;
        b.C += c;
        b.L += gl * l;
        b.R += gr * r;
        b.SL += gl * voice.stringOutLeft;
        b.SR += gr * voice.stringOutRight;
        b.S4 += lo;
        b.S5 += hi;
    }
    return b;
}

void SynthEngine::foldStep (VoiceBuses& b) noexcept
{
    double& s = output.wavefoldCurrent;
    dsp::glide (s, output.wavefoldTarget, output.smoothing);
    double* y = output.foldState;
    if (! (s > 1e-4))
    {
        y[0] = b.C;
        y[1] = b.L;
        y[2] = b.R;
        return;
    }

    const Folder fold { s, 1.0 + 4.4 * s * s, 0.68 * s / (1.0 + 0.25 * s) };
    y[0] += 0.72 * (fold (b.C) - y[0]);
    y[1] += 0.72 * (fold (b.L) - y[1]);
    y[2] += 0.72 * (fold (b.R) - y[2]);
    b.C = y[0];
    b.L = y[1];
    b.R = y[2];
    if (std::abs (b.SL) + std::abs (b.SR) > 1e-9)
    {
        b.SL = fold (b.SL);
        b.SR = fold (b.SR);
    }
}

// The granular unit on the sides and the shell; while off it keeps its rings filled.
void SynthEngine::granularStep (VoiceBuses& b, double shellLeft, double shellRight) noexcept
{
    const auto& p = patch;
    const double gl = 0.5 * (b.L + b.SL) + shellLeft;
    const double gr = 0.5 * (b.R + b.SR) + shellRight;
    const bool running = p.grainFeedback > 1e-4 || p.grainFreeze != 0;
    if (running || output.grainSounding)
    {
        const auto g = granular.process (gl, gr);
        output.grainSounding = (running || std::abs (g.left) + std::abs (g.right) > 1e-6) ? 1 : 0;
        b.L += g.left;
        b.R += g.right;
        output.grainInjectValue = g.inject;
    }
    else
    {
        if (shell.shellLevel > 1e-4 || b.anyActive)
            granular.recordOnly (gl, gr);
        output.grainInjectValue = 0.0;
    }
}

// DC blocker, gain, limiter, clip, dry/wet and the room tone.
void SynthEngine::outputStep (StereoSample room, float inLeft, float inRight, double noiseLeft, double noiseRight,
                              float* outLeft, float* outRight) noexcept
{
    const auto& p = patch;
    using dsp::isPositiveZero;
    if (isPositiveZero (room.left) && isPositiveZero (room.right) && (double) inLeft == 0.0 && (double) inRight == 0.0
        && isPositiveZero (output.dcLeft.in) && isPositiveZero (output.dcLeft.out) && isPositiveZero (output.dcRight.in)
        && isPositiveZero (output.dcRight.out) && isPositiveZero (output.limiter.envelope)
        && ! (p.humanNoise > 1e-4 || p.humanHallTone > 1e-4))
    {
        // Silence through silent filters and an idle limiter: only the glides move.
        dsp::glide (output.gainCurrent, output.gainTarget, output.smoothing);
        dsp::glide (output.dryWetCurrent, p.dryWet, output.smoothing);
        *outLeft = 0.0f;
        *outRight = 0.0f;
        return;
    }
    const double yL = output.dcLeft.process (room.left, 0.9985);
    const double yR = output.dcRight.process (room.right, 0.9985);

    dsp::glide (output.gainCurrent, output.gainTarget, output.smoothing);
    dsp::glide (output.dryWetCurrent, p.dryWet, output.smoothing);
    double outL = yL * output.gainCurrent;
    double outR = yR * output.gainCurrent;

    output.limiter.process (outL, outR);
    dsp::settle (output.dcLeft.out);
    dsp::settle (output.dcRight.out);
    dsp::settle (output.limiter.envelope);

    const double w = output.dryWetCurrent;
    double finalL = clip98 (outL) * w + (1.0 - w) * (double) inLeft;
    double finalR = clip98 (outR) * w + (1.0 - w) * (double) inRight;
    if (p.humanNoise > 1e-4 || p.humanHallTone > 1e-4)
    {
        finalL = clip98 (finalL + noiseLeft);
        finalR = clip98 (finalR + noiseRight);
    }
    *outLeft = (float) finalL;
    *outRight = (float) finalR;
}

// With no voice, no input and every stage at rest, a frame is silence: each stage does only what
// its process would do on silence, without the calls. False, changing nothing, when any stage
// would do more.
bool SynthEngine::silentFrame (float inLeft, float inRight, float* outLeft, float* outRight) noexcept
{
    using dsp::isPositiveZero;
    const auto& p = patch;
    const bool grainsRun = p.grainFeedback > 1e-4 || p.grainFreeze != 0 || output.grainSounding != 0;
    if (! (isPositiveZero ((double) inLeft) && isPositiveZero ((double) inRight) && p.humanHallTone < 1e-4
           && isPositiveZero (output.grainInjectValue) && shell.resting != 0 && shell.shellLevel <= 1e-4 && ! grainsRun
           && output.foldState[0] == 0.0 && output.foldState[1] == 0.0 && output.foldState[2] == 0.0
           && stringBus.follower < 1e-10 && taraf.passesSilence (output.tarafMixTarget) && body.restsOnSilence()
           && saturation.passesSilence() && delay.passesSilence() && reverb.passesSilence()))
        return false;

    idleCoupling();
    shell.restStep();
    output.shellFeedback = 0.0;
    VoiceBuses b;
    foldStep (b);
    granularStep (b, 0.0, 0.0);
    dsp::glide (output.shellMixCurrent, p.shellMix, output.smoothing);
    body.restStep();
    saturation.silenceStep();
    delay.silenceStep();
    outputStep ({ 0.0, 0.0 }, inLeft, inRight, 0.0, 0.0, outLeft, outRight);
    publishDisplay();
    watchSilence();
    return true;
}

void SynthEngine::renderFrame (float* outLeft, float* outRight, float inLeft, float inRight) noexcept
{
    *outLeft = 0.0f;
    *outRight = 0.0f;
    if (! prepared)
        return;

    if (patchChanged)
        takeOverPatch();

    // The queued hand-noise strike.
    if (strikeHoldOff > 0)
        --strikeHoldOff;
    if (strikeDelay > 0 && --strikeDelay == 0)
        playExtraStrike();

    scheduleControlTick();
    if (voicesIdle != 0 && silentFrame (inLeft, inRight, outLeft, outRight))
        return;

    const auto& p = patch;
    const double e = externalExcitation (inLeft, inRight);
    VoiceBuses b;
    if (voicesIdle == 0)
    {
        computeCoupling();
        b = renderVoices (e);
        if (! b.anyActive)
        {
            // What the next computeCoupling would leave, once.
            voicesIdle = 1;
            std::fill (std::begin (voiceCoupling), std::end (voiceCoupling), 0.0);
        }
    }
    else
    {
        idleCoupling();
    }
    if (b.anyActive)
        silence.voicePeak = std::max (silence.voicePeak, std::abs (b.C) + std::abs (b.L) + std::abs (b.R) + std::abs (b.SL)
                                                             + std::abs (b.SR) + std::abs (b.S4) + std::abs (b.S5));

    double noiseLeft, noiseRight;
    roomToneStep (noiseLeft, noiseRight);

    // Shell, fed by the voices, the granular unit's band of the last frame and the input.
    const double inject = output.grainInjectValue;
    const auto shellOut = shell.process ((0.45 + 0.95 * p.sympathy) * b.S4 + inject + 0.75 * e,
                                         (0.65 + 0.75 * p.brightness) * b.S5 + 0.5 * inject + 0.45 * e);
    output.shellFeedback = shellOut.feedback;
    const double shellLeft = shellOut.left, shellRight = shellOut.right;

    foldStep (b);
    const double L0 = b.L, R0 = b.R;
    granularStep (b, shellLeft, shellRight);

    // Taraf strings, then the string bus.
    const double tarafIn = b.C + 0.35 * (shellLeft + shellRight) + 0.5 * (L0 + R0 + b.SL + b.SR);
    taraf.process (tarafIn, activeVoice.stringJawari, output.tarafMixTarget, b.SL, b.SR);
    stringBusStep (b.SL, b.SR, b.L, b.R);

    // Body, saturation, delay and reverb.
    dsp::glide (output.shellMixCurrent, p.shellMix, output.smoothing);
    const auto bodyOut = body.process (b.C, b.L, b.R, output.shellMixCurrent * shellLeft,
                                       output.shellMixCurrent * shellRight);
    const auto sat = saturation.process (bodyOut.left, bodyOut.right);
    const auto echo = delay.process (sat.left, sat.right);
    const auto room = reverb.process (echo.left, echo.right);

    outputStep (room, inLeft, inRight, noiseLeft, noiseRight, outLeft, outRight);
    publishDisplay();
    watchSilence();
}

} // namespace vesk
