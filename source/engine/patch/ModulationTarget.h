#pragma once

namespace vesk
{

// Destinations of the eight modulation target choices, in the order of the choices.
enum class ModulationTarget : int
{
    None = 0,
    Dispersion,
    Brightness,
    Pitch,
    ModalFm,
    SpectralComb,
    Decay,
    ModeDetune,
    Orbit3D,
    Wavefold,
    GrainPitch,
    AdditiveMix,
    SatDrive,
    DelayMix,
    SpaceMix,
    GrainInject,
    StringMix,
    JawariBuzz,
    TarafMix
};
// The choices, None included: every table and choice range of destinations follows this count.
constexpr int numModulationTargets = 19;
// The last choice index, as a parameter range ends.
constexpr float lastModulationTarget = numModulationTargets - 1;

// What a destination is: the scale that takes an amount of -1..1 into the destination's own
// unit, and whether it acts on the shared effects rather than on the voices.
struct ModulationTargetTraits
{
    double scale;
    bool effect;
};

// By destination, None first.
inline constexpr ModulationTargetTraits modulationTargetTraits[numModulationTargets] = {
    { 0.0, false },  // None
    { 0.6, false },  // Dispersion
    { 0.78, false }, // Brightness
    { 12.0, false }, // Pitch, in semitones
    { 0.92, false }, // ModalFm
    { 0.92, false }, // SpectralComb
    { 0.8, false },  // Decay, in half octaves of the decay time
    { 0.9, false },  // ModeDetune
    { 0.95, false }, // Orbit3D
    { 0.92, true },  // Wavefold
    { 12.0, true },  // GrainPitch, in semitones
    { 0.92, false }, // AdditiveMix
    { 0.92, true },  // SatDrive
    { 0.92, true },  // DelayMix
    { 0.92, true },  // SpaceMix
    { 0.92, true },  // GrainInject
    { 0.92, false }, // StringMix
    { 0.92, false }, // JawariBuzz
    { 0.92, true },  // TarafMix
};

// A destination other than None; anything outside the choices (a corrupted state included)
// counts as none.
inline bool isModulationTarget (ModulationTarget target) noexcept
{
    const int t = static_cast<int> (target);
    return t >= 1 && t < numModulationTargets;
}

// A destination on the effects (wavefold, grain pitch, saturation drive, delay mix, space mix,
// grain inject and taraf mix) rather than on the voices.
inline bool isEffectTarget (ModulationTarget target) noexcept
{
    return isModulationTarget (target) && modulationTargetTraits[static_cast<int> (target)].effect;
}

// A destination with a depth that counts.
inline bool hasRoute (ModulationTarget target, double depth) noexcept
{
    return isModulationTarget (target) && (depth > 1e-4 || depth < -1e-4);
}

} // namespace vesk
