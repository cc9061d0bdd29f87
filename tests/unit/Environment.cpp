/*
 * Registers the JUCE environment during static initialisation; GoogleTest then owns it.
 */
#include "JuceTestEnvironment.h"

namespace
{
[[maybe_unused]] auto* const juceEnvironment = ::testing::AddGlobalTestEnvironment (new vesktest::JuceEnvironment());
}
