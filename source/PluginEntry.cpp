// The module's two factories: the framework asks here for the processor, and the processor for its
// editor. They sit above every folder, so that the processor library needs nothing of the editor.
#include "editor/VeskEngineEditor.h"
#include "processor/VeskEngineProcessor.h"

juce::AudioProcessorEditor* vesk::VeskEngineProcessor::createEditor()
{
    return new VeskEngineEditor (*this, *this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new vesk::VeskEngineProcessor();
}
