/*
 * Registers each item with its owner and counts its stores, reporting to the owner those that are
 * not quiet.
 */
#include "presets/StateItem.h"

#include "presets/CustomDataState.h"

namespace vesk
{

StateItem::StateItem (CustomDataState& ownerIn, const char* name) : owner (ownerIn), propertyName (name)
{
    owner.items.push_back (this);
}

void StateItem::changed (bool quiet)
{
    // Counted before the owner is told, so that its reaction already sees the new revision.
    stores.fetch_add (1, std::memory_order_acq_rel);
    if (! quiet)
        owner.itemChanged (this);
}

} // namespace vesk
