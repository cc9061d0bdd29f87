#include "processor/ParameterLayout.h"

#include "processor/Enumerations.h"

namespace vesk
{

namespace
{
const std::array<ParameterInfo, numParameters> table = { {
    { "profile", "Harmonic Profile", ParameterKind::choice, 0.0f, 15.0f, 1.0f, 1.0f, 0.0f, instrumentProfileNames, 16 },
    { "ratioStretch", "Dispersion", ParameterKind::continuous, -0.5f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr, 0 },
    { "detune2", "Mode 2 Detune", ParameterKind::continuous, -1.0f, 1.0f, 0.001f, 1.0f, 0.04f, nullptr, 0 },
    { "detune3", "Mode 3 Detune", ParameterKind::continuous, -1.0f, 1.0f, 0.001f, 1.0f, -0.03f, nullptr, 0 },
    { "doubletSplit", "Doublet Split", ParameterKind::continuous, 0.0f, 1.5f, 0.001f, 1.0f, 0.65f, nullptr, 0 },
    { "brightness", "Brightness", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.82f, nullptr, 0 },
    { "bloomQuad", "Bloom 1:2:2:4", ParameterKind::continuous, 0.0f, 1.5f, 0.001f, 1.0f, 0.82f, nullptr, 0 },
    { "pitchGlide", "Pitch Glide", ParameterKind::continuous, 0.0f, 1.5f, 0.001f, 1.0f, 0.22f, nullptr, 0 },
    { "curvature", "Curvature", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.65f, nullptr, 0 },
    { "nonlinearDrive", "NL Drive", ParameterKind::continuous, 0.0f, 1.5f, 0.001f, 1.0f, 0.72f, nullptr, 0 },
    { "crashShimmer", "Crash Shimmer", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr, 0 },
    { "malletHardness", "Mallet Hard", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.56f, nullptr, 0 },
    { "malletMass", "Mallet Mass", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.16f, nullptr, 0 },
    { "strikePos", "Strike Pos", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.26f, nullptr, 0 },
    { "malletNoise", "Tip Ping", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.02f, nullptr, 0 },
    { "bowDrive", "Bow / Rub", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr, 0 },
    { "velocitySens", "Vel Sens", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.8f, nullptr, 0 },
    { "humanize", "Humanize", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.55f, nullptr, 0 },
    { "decaySec", "Decay (s)", ParameterKind::continuous, 0.15f, 30.0f, 0.01f, 0.42f, 3.2f, nullptr, 0 },
    { "hfDamping", "HF Damping", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.28f, nullptr, 0 },
    { "sympathy", "Sympathy", ParameterKind::continuous, 0.0f, 2.0f, 0.001f, 1.0f, 0.55f, nullptr, 0 },
    { "shellSize", "Shell Size", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.32f, nullptr, 0 },
    { "shellMix", "Shell Mix", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.36f, nullptr, 0 },
    { "cavityFreq", "Cavity (Hz)", ParameterKind::continuous, 65.0f, 420.0f, 1.0f, 0.5f, 255.0f, nullptr, 0 },
    { "bodyAir", "Body Air", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.16f, nullptr, 0 },
    { "resDensity", "Res Density", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.65f, nullptr, 0 },
    { "radiationSheen", "Steel Sheen", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.88f, nullptr, 0 },
    { "extAudioDrive", "Ext FX In", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr, 0 },
    { "stereoSpread", "Stereo Width", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.65f, nullptr, 0 },
    { "dryWet", "Dry / Wet", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 1.0f, nullptr, 0 },
    { "outputGainDb", "Output (dB)", ParameterKind::continuous, -24.0f, 12.0f, 0.1f, 1.0f, 0.0f, nullptr, 0 },
    { "clapperMetal", "Bell Clapper", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr, 0 },
    { "modalChaos", "Modal Chaos", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr, 0 },
    { "reverseSwell", "Reverse Swell", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr, 0 },
    { "modalOrbit", "3D Orbit", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr, 0 },
    { "modalFreeze", "Modal Freeze", ParameterKind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, nullptr, 0 },
    { "grainFeedback", "Grain Loop", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr, 0 },
    { "grainPitch", "Grain Shift", ParameterKind::continuous, -12.0f, 12.0f, 1.0f, 1.0f, 12.0f, nullptr, 0 },
    { "velCurve", "Vel Curve", ParameterKind::continuous, -1.0f, 1.0f, 0.01f, 1.0f, 0.0f, nullptr, 0 },
    { "humanNoise", "Hand Noise", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr, 0 },
    { "humanFingerSlide", "Finger Slide", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.7f, nullptr, 0 },
    { "humanMicroTouch", "Micro Touch", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.55f, nullptr, 0 },
    { "humanHallTone", "Room Noise", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr, 0 },
    { "attackMs", "Attack (ms)", ParameterKind::continuous, 0.0f, 500.0f, 0.5f, 0.42f, 0.0f, nullptr, 0 },
    { "releaseSec", "Release (s)", ParameterKind::continuous, 0.0f, 4.0f, 0.01f, 0.55f, 0.0f, nullptr, 0 },
    { "pitchBendRange", "Bend Range", ParameterKind::continuous, 1.0f, 24.0f, 1.0f, 1.0f, 2.0f, nullptr, 0 },
    { "modWheel", "Mod Wheel", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr, 0 },
    { "additiveMix", "Additive Mix", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr, 0 },
    { "spectralComb", "Spectral Comb", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr, 0 },
    { "combPhase", "Comb Phase", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr, 0 },
    { "modalFmDepth", "Modal FM", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr, 0 },
    { "modalFmRatio", "FM Ratio", ParameterKind::continuous, 0.5f, 8.0f, 0.01f, 0.65f, 2.0f, nullptr, 0 },
    { "wavefold", "Wavefold", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr, 0 },
    { "lfo1Shape", "LFO 1 Shape", ParameterKind::choice, 0.0f, 5.0f, 1.0f, 1.0f, 0.0f, lfoShapeNames, 6 },
    { "lfo1Rate", "LFO 1 Rate", ParameterKind::continuous, 0.05f, 24.0f, 0.01f, 0.35f, 1.5f, nullptr, 0 },
    { "lfo1OneShot", "LFO 1 Env", ParameterKind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, nullptr, 0 },
    { "lfo1TargetA", "LFO 1 Target A", ParameterKind::choice, 0.0f, 18.0f, 1.0f, 1.0f, 0.0f, modulationTargetNames, 19 },
    { "lfo1DepthA", "LFO 1 Depth A", ParameterKind::continuous, -1.0f, 1.0f, 0.005f, 1.0f, 0.0f, nullptr, 0 },
    { "lfo1TargetB", "LFO 1 Target B", ParameterKind::choice, 0.0f, 18.0f, 1.0f, 1.0f, 0.0f, modulationTargetNames, 19 },
    { "lfo1DepthB", "LFO 1 Depth B", ParameterKind::continuous, -1.0f, 1.0f, 0.005f, 1.0f, 0.0f, nullptr, 0 },
    { "lfo2Shape", "LFO 2 Shape", ParameterKind::choice, 0.0f, 5.0f, 1.0f, 1.0f, 0.0f, lfoShapeNames, 6 },
    { "lfo2Rate", "LFO 2 Rate", ParameterKind::continuous, 0.05f, 24.0f, 0.01f, 0.35f, 0.65f, nullptr, 0 },
    { "lfo2OneShot", "LFO 2 Env", ParameterKind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, nullptr, 0 },
    { "lfo2TargetA", "LFO 2 Target A", ParameterKind::choice, 0.0f, 18.0f, 1.0f, 1.0f, 0.0f, modulationTargetNames, 19 },
    { "lfo2DepthA", "LFO 2 Depth A", ParameterKind::continuous, -1.0f, 1.0f, 0.005f, 1.0f, 0.0f, nullptr, 0 },
    { "lfo2TargetB", "LFO 2 Target B", ParameterKind::choice, 0.0f, 18.0f, 1.0f, 1.0f, 0.0f, modulationTargetNames, 19 },
    { "lfo2DepthB", "LFO 2 Depth B", ParameterKind::continuous, -1.0f, 1.0f, 0.005f, 1.0f, 0.0f, nullptr, 0 },
    { "tuningScale", "Tuning Scale", ParameterKind::choice, 0.0f, 16.0f, 1.0f, 1.0f, 0.0f, tuningScaleNames, 17 },
    { "tuningRefHz", "A4 Ref (Hz)", ParameterKind::continuous, 380.0f, 480.0f, 0.1f, 1.0f, 440.0f, nullptr, 0 },
    { "tuningRoot", "Tuning Root", ParameterKind::choice, 0.0f, 11.0f, 1.0f, 1.0f, 0.0f, tuningRootNames, 12 },
    { "mpeEnabled", "MPE Mode", ParameterKind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, nullptr, 0 },
    { "mpePitchRange", "MPE Bend Range", ParameterKind::choice, 0.0f, 2.0f, 1.0f, 1.0f, 2.0f, mpeBendRangeNames, 3 },
    { "atTarget", "Aftertouch Target", ParameterKind::choice, 0.0f, 18.0f, 1.0f, 1.0f, 0.0f, modulationTargetNames, 19 },
    { "atDepth", "Aftertouch Depth", ParameterKind::continuous, -1.0f, 1.0f, 0.005f, 1.0f, 0.0f, nullptr, 0 },
    { "slideTarget", "Slide CC74 Target", ParameterKind::choice, 0.0f, 18.0f, 1.0f, 1.0f, 0.0f, modulationTargetNames, 19 },
    { "slideDepth", "Slide CC74 Depth", ParameterKind::continuous, -1.0f, 1.0f, 0.005f, 1.0f, 0.0f, nullptr, 0 },
    { "fxHqMode", "FX Studio HQ", ParameterKind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, nullptr, 0 },
    { "transposeSemis", "Pitch (st)", ParameterKind::continuous, -24.0f, 24.0f, 1.0f, 1.0f, 0.0f, nullptr, 0 },
    { "fineTuneCents", "Fine (ct)", ParameterKind::continuous, -100.0f, 100.0f, 1.0f, 1.0f, 0.0f, nullptr, 0 },
    { "subBody", "Low Body", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr, 0 },
    { "grainSizeMs", "Grain Size (ms)", ParameterKind::continuous, 15.0f, 380.0f, 1.0f, 0.6f, 165.0f, nullptr, 0 },
    { "grainDensity", "Grain Density", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.65f, nullptr, 0 },
    { "grainReverse", "Grain Reverse", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.62f, nullptr, 0 },
    { "grainInject", "Grain Inject", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr, 0 },
    { "grainSpray", "Grain Spray", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.55f, nullptr, 0 },
    { "satDrive", "Sat Drive", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr, 0 },
    { "satFlux", "Sat Flux", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.5f, nullptr, 0 },
    { "satTone", "Sat Tone", ParameterKind::continuous, -1.0f, 1.0f, 0.005f, 1.0f, 0.0f, nullptr, 0 },
    { "satMix", "Sat Mix", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 1.0f, nullptr, 0 },
    { "delayMix", "Delay Mix", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr, 0 },
    { "delayTimeMs", "Delay Time (ms)", ParameterKind::continuous, 10.0f, 1200.0f, 0.5f, 0.5f, 280.0f, nullptr, 0 },
    { "delayInertia", "Delay Inertia", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.35f, nullptr, 0 },
    { "delayFeedback", "Delay Feedback", ParameterKind::continuous, 0.0f, 1.12f, 0.001f, 1.0f, 0.38f, nullptr, 0 },
    { "delayRotate", "Delay Rotation", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.35f, nullptr, 0 },
    { "delayDiffuse", "Delay Diffuse", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.2f, nullptr, 0 },
    { "delayTone", "Delay Tone", ParameterKind::continuous, -1.0f, 1.0f, 0.005f, 1.0f, -0.15f, nullptr, 0 },
    { "delayReverse", "Delay Reverse", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr, 0 },
    { "spaceMix", "Space Mix", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr, 0 },
    { "spaceSize", "Space Size", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.52f, nullptr, 0 },
    { "spaceDecay", "Space Decay (s)", ParameterKind::continuous, 0.35f, 12.0f, 0.01f, 0.5f, 2.8f, nullptr, 0 },
    { "spacePreDelayMs", "Space PreDelay (ms)", ParameterKind::continuous, 0.0f, 150.0f, 0.5f, 0.6f, 16.0f, nullptr, 0 },
    { "spaceErBalance", "Space ER Bal", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.38f, nullptr, 0 },
    { "spaceLoMidDamp", "Space LoMid Damp", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.35f, nullptr, 0 },
    { "spaceHiDamp", "Space Hi Soften", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.35f, nullptr, 0 },
    { "spaceWidth", "Space Width", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.85f, nullptr, 0 },
    { "grainFreeze", "Grain Freeze", ParameterKind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, nullptr, 0 },
    { "grainJitter", "Grain Jitter", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr, 0 },
    { "grainShape", "Grain Shape", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr, 0 },
    { "mwTarget", "Mod Wheel Target", ParameterKind::choice, 0.0f, 18.0f, 1.0f, 1.0f, 0.0f, modulationTargetNames, 19 },
    { "mwDepth", "Mod Wheel Depth", ParameterKind::continuous, -1.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr, 0 },
    { "rndModRate", "Random Rate", ParameterKind::continuous, 0.05f, 20.0f, 0.01f, 0.35f, 1.5f, nullptr, 0 },
    { "rndModSmooth", "Random Smooth", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.5f, nullptr, 0 },
    { "rndModTarget", "Random Target", ParameterKind::choice, 0.0f, 18.0f, 1.0f, 1.0f, 0.0f, modulationTargetNames, 19 },
    { "rndModDepth", "Random Depth", ParameterKind::continuous, -1.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr, 0 },
    { "stringMix", "String Mix", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr, 0 },
    { "stringDamp", "String Damp", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.35f, nullptr, 0 },
    { "stringStiff", "String Stiffness", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.25f, nullptr, 0 },
    { "stringJawari", "Jawari Bridge", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr, 0 },
    { "stringShellCouple", "String->Shell", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.55f, nullptr, 0 },
    { "tarafMix", "Taraf 12-Str", ParameterKind::continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr, 0 },
    { "arpEnabled", "Arp On", ParameterKind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, nullptr, 0 },
    { "arpSync", "Arp Host Sync", ParameterKind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, nullptr, 0 },
    { "arpLatch", "Arp Latch", ParameterKind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, nullptr, 0 },
    { "arpBpm", "Arp BPM", ParameterKind::continuous, 40.0f, 240.0f, 0.5f, 1.0f, 116.0f, nullptr, 0 },
    { "arpDiv", "Arp Division", ParameterKind::choice, 0.0f, 12.0f, 1.0f, 1.0f, 9.0f, arpDivisionNames, 13 },
    { "arpMode", "Arp Mode", ParameterKind::choice, 0.0f, 9.0f, 1.0f, 1.0f, 0.0f, arpModeNames, 10 },
    { "arpOctaves", "Arp Octaves", ParameterKind::continuous, 1.0f, 4.0f, 1.0f, 1.0f, 1.0f, nullptr, 0 },
    { "arpGate", "Arp Gate", ParameterKind::continuous, 0.08f, 1.2f, 0.01f, 1.0f, 0.68f, nullptr, 0 },
    { "arpSwing", "Arp Swing", ParameterKind::continuous, 0.0f, 0.75f, 0.005f, 1.0f, 0.0f, nullptr, 0 },
    { "arpStrumMs", "Arp Strum ms", ParameterKind::continuous, 0.0f, 65.0f, 0.5f, 1.0f, 14.0f, nullptr, 0 },
    { "arpHumanize", "Arp Humanize", ParameterKind::continuous, 0.0f, 1.0f, 0.005f, 1.0f, 0.25f, nullptr, 0 },
} };
} // namespace

const std::array<ParameterInfo, numParameters>& parameterTable() noexcept
{
    return table;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& info : table)
    {
        const juce::ParameterID pid { info.id, 1 };

        switch (info.kind)
        {
            case ParameterKind::continuous:
                layout.add (std::make_unique<juce::AudioParameterFloat> (
                    pid, info.name, juce::NormalisableRange<float> (info.start, info.end, info.interval, info.skew),
                    info.defaultValue));
                break;

            case ParameterKind::choice:
            {
                juce::StringArray texts;
                for (int i = 0; i < info.numChoices; ++i)
                    texts.add (info.choices[i]);
                layout.add (std::make_unique<juce::AudioParameterChoice> (pid, info.name, texts,
                                                                          (int) info.defaultValue));
                break;
            }

            case ParameterKind::toggle:
                layout.add (std::make_unique<juce::AudioParameterBool> (pid, info.name, info.defaultValue > 0.5f));
                break;
        }
    }

    return layout;
}

} // namespace vesk
