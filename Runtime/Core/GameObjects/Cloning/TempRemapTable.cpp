/*
 * Maps source IDs to clone IDs through an array of pairs that is filled, sorted, then binary
 * searched while references are remapped.
 */
#include "Runtime/Core/GameObjects/Cloning/TempRemapTable.h"

#include <algorithm>

#include "Runtime/Core/GameObjects/Cloning/CloningLimits.h"

namespace
{
bool SourceBelow(const TempRemapPair& pair, InstanceID source) { return pair.source < source; }
}

TempRemapTable::TempRemapTable() : m_Pairs(kMemTempAlloc)
{
    m_Pairs.reserve(kCloneRemapTableInitialPairs);
}

void TempRemapTable::Sort()
{
    std::sort(m_Pairs.begin(), m_Pairs.end(), [](const TempRemapPair& a, const TempRemapPair& b) { return a.source < b.source; });
}

InstanceID TempRemapTable::FindClone(InstanceID source) const
{
    // lower_bound stops at the first pair not below source, so equality still has to be checked:
    // with sources 10 and 20, looking up 15 lands on 20 and yields kInstanceIDNone.
    const TempRemapPair* found = std::lower_bound(m_Pairs.begin(), m_Pairs.end(), source, &SourceBelow);
    return found != m_Pairs.end() && found->source == source ? found->clone : kInstanceIDNone;
}

int32_t RemapFunctorTempRemapTable::GenerateInstanceID(int32_t instanceID, TransferMetaFlags)
{
    const InstanceID clone = m_Table->FindClone(instanceID);
    return clone != kInstanceIDNone ? clone : instanceID;
}
