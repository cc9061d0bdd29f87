/*
 * Maps each state to a fixed text that equals its enumerator's name.
 */
#include "update/UpdateStatus.h"

namespace vesk
{

juce::String getUpdateStateName (UpdateState state)
{
    // Without a default label, a compiler can warn when a new state has no case here.
    switch (state)
    {
        case UpdateState::Idle:             return "Idle";
        case UpdateState::Checking:         return "Checking";
        case UpdateState::UpToDate:         return "UpToDate";
        case UpdateState::UpdateAvailable:  return "UpdateAvailable";
        case UpdateState::Downloading:      return "Downloading";
        case UpdateState::Verifying:        return "Verifying";
        case UpdateState::Installing:       return "Installing";
        case UpdateState::Installed:        return "Installed";
        case UpdateState::SavedToDownloads: return "SavedToDownloads";
        case UpdateState::Error:            return "Error";
    }
    // Reached only by a number outside the enumeration, such as one cast from an int.
    return "Idle";
}

} // namespace vesk
