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
constexpr int numModulationTargets = 19;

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

// A destination 1..18 of a patch's target choice; anything else (a corrupted state included)
// counts as none.
inline bool isModulationTarget (int target) noexcept
{
    return target >= 1 && target <= 18;
}

// A destination on the effects (wavefold, grain pitch, saturation drive, delay mix, space mix,
// grain inject and taraf mix) rather than on the voices.
inline bool isEffectTarget (int target) noexcept
{
    return isModulationTarget (target) && modulationTargetTraits[target].effect;
}

} // namespace vesk
