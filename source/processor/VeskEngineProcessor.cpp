/*
 * Sets the processor up, readies it for playback and answers the host's questions about tail
 * length and bus layouts. The constructor caches a pointer to each parameter's plain value, in the
 * order of the parameter table, and later reads go through that array by index. Preparing sets the
 * engine's rate first, then the tuning, the patch and the pitch bend.
 */
#include "processor/VeskEngineProcessor.h"

#include "engine/runtime/UnforkedPages.h"
#include "presets/StateProperties.h"
#include "processor/PlainValueParameter.h"

namespace vesk
{

void* VeskEngineProcessor::operator new (std::size_t size)
{
    return allocateUnforkedPages (size);
}

// The sized form is needed because releasing the pages takes their size; the virtual destructor
// makes it the size of the object's real type.
void VeskEngineProcessor::operator delete (void* p, std::size_t size) noexcept
{
    releaseUnforkedPages (p, size);
}

VeskEngineProcessor::VeskEngineProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameterState (*this, nullptr, juce::Identifier (stateTreeType), createParameterLayout())
{
    const auto& table = parameterTable();
    // An entry stays null when the layout made no parameter of a known type for it; readRaw then
    // gives the table's default.
    for (int i = 0; i < numParameters; ++i)
        rawParameterValues[i] = plainValueOf (parameterState.getParameter (table[(size_t) i].id));

    // Fills the tree before listening starts, so that a later edit finds its property there and
    // writes that one alone.
    writeStatePropertiesToTree();
    customData.addListener (this);
    rebuildTuning();
}

VeskEngineProcessor::~VeskEngineProcessor()
{
    customData.removeListener (this);
}

float VeskEngineProcessor::readRaw (int index) const noexcept
{
    const auto* p = rawParameterValues[index];
    return p != nullptr ? p->load (std::memory_order_relaxed) : parameterTable()[(size_t) index].defaultValue;
}

void VeskEngineProcessor::prepareToPlay (double sampleRate, int)
{
    engine.prepare (sampleRate);
    bypassFade.prepare (sampleRate);
    // Has to follow engine.prepare, which settles the rate read here.
    arpState.sampleRate = engine.rate(); // the host rate, at least 8000 Hz, 8000 when not finite
    arpState.clear();
    rebuildTuning();
    engine.applyPatch (buildPatchValues());
    const float bend = editorInput.bend();
    // bend == bend is false for NaN, which becomes 0; other values are clamped, so 1.7 gives 1.
    engine.setPitchBend (bend == bend ? (double) juce::jlimit (-1.0f, 1.0f, bend) : 0.0);
}

void VeskEngineProcessor::releaseResources()
{
    arpState.clear();
    engine.reset();
}

double VeskEngineProcessor::getTailLengthSeconds() const
{
    const auto* p = rawParameterValues[ParamIndex::decaySec];
    return p != nullptr ? (double) p->load (std::memory_order_relaxed) : 3.0;
}

// An empty bus list counts as disabled, which is accepted for the input but not for the output:
// stereo out with no input passes, stereo in with no output fails.
bool VeskEngineProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mainOut = layouts.outputBuses.isEmpty() ? juce::AudioChannelSet::disabled()
                                                       : layouts.outputBuses.getReference (0);
    const auto mainIn = layouts.inputBuses.isEmpty() ? juce::AudioChannelSet::disabled()
                                                     : layouts.inputBuses.getReference (0);

    if (mainOut != juce::AudioChannelSet::mono() && mainOut != juce::AudioChannelSet::stereo())
        return false;

    return mainIn == juce::AudioChannelSet::disabled() || mainIn == juce::AudioChannelSet::mono()
        || mainIn == juce::AudioChannelSet::stereo();
}

} // namespace vesk
