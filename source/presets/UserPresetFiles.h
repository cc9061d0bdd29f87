#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vesk
{

constexpr const char* userPresetExtension = ".veskpreset";

// Documents / "Orvan Studio" / "Orvan Vesk" / "Presets", computed afresh at each call.
juce::File userPresetFolder();

// The one form in which a typed name becomes a preset name and a file name: trimmed, without
// the characters file names may not hold, control characters or leading dots, at most 200 UTF-8
// bytes (cut at a character boundary), "Untitled" when nothing is left.
juce::String safePresetName (const juce::String& typedName);

// Writes a deep copy of the parameter state as a preset file named after the safe form of the
// name, replacing a file of that name. The written file, or an empty File on failure; changes
// nothing in the processor.
juce::File writeUserPresetFile (const juce::String& name, juce::AudioProcessorValueTreeState& state);

// The same for a state tree already copied: sets its presetName and schemaVersion and writes it.
juce::File writeUserPresetTree (const juce::String& name, juce::ValueTree tree);

// The XML of a preset file, read as a state text (readStateXml), and only from a regular file
// of at most 8 MiB.
std::unique_ptr<juce::XmlElement> readUserPresetXml (const juce::File& file);

constexpr juce::int64 maxUserPresetBytes = 8 * 1024 * 1024;

} // namespace vesk
