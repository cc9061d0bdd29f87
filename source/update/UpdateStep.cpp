/*
 * Converts update steps to names and back through one table in which a step's number is its index.
 */
#include "update/UpdateStep.h"

namespace vesk
{

namespace
{
// The order has to follow the values of UpdateStep, since both functions cast between value and
// index; a new step needs its name at the same position.
constexpr const char* stepNames[] = { "WritePart",        "MoveVerified",   "Unpack",
                                      "MakeBackup",       "CopyBinary",     "SyncBinary",
                                      "CopyResources",    "ReplaceBinary",  "MoveOldResources",
                                      "PlaceResources",   "RemoveOldResources", "RemoveBackup",
                                      "RestoreBackup",    "RestoreResources" };
} // namespace

juce::String getUpdateStepName (UpdateStep step)
{
    return stepNames[(int) step];
}

// The match is exact, including case: "Unpack" sets step to value 2, while "unpack" returns false
// and leaves step unchanged.
bool findUpdateStep (const juce::String& name, UpdateStep& step)
{
    for (int i = 0; i < (int) std::size (stepNames); ++i)
        if (name == stepNames[i])
        {
            step = (UpdateStep) i;
            return true;
        }
    return false;
}

} // namespace vesk
