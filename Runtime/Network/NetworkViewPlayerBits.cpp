/*
 * Keeps two growing bit sets indexed by player, one for scope and one for the initial state.
 * Negative indices are ignored or answered with false. The sets grow independently, so their sizes
 * may differ.
 */
#include "Runtime/Network/NetworkViewPlayerBits.h"

#include "Runtime/Network/NetworkLogging.h"

namespace
{
// Never shrinks the set. Index 5 on a set of 2 makes 6 bits, with bits 2 to 5 clear until a caller
// sets them.
void GrowTo(dynamic_bitset& bits, size_t index)
{
    if (index >= bits.size())
        bits.resize(index + 1, false);
}
} // namespace

void NetworkViewPlayerBits::SetScope(const NetworkViewID& viewID, int32_t index, bool inScope)
{
    if (index < 0)
        return;
    const size_t bit = static_cast<size_t>(index);
    // Must be worked out before GrowTo, which makes the index fit and would hide that it was new.
    const bool grown = bit >= m_Scope.size();
    GrowTo(m_Scope, bit);
    m_Scope.set(bit, inScope);
    LogNetworkInfo(nullptr, grown ? "New scope index %d is now %s scope for %s" : "Scope index %d is now %s scope for %s",
                   index, inScope ? "in" : "out of", viewID.ToString().c_str());
}

bool NetworkViewPlayerBits::IsInScope(const NetworkViewID& viewID, int32_t index)
{
    if (index < 0)
        return false;
    if (static_cast<size_t>(index) < m_Scope.size())
        return m_Scope.test(static_cast<size_t>(index));
    SetScope(viewID, index, true);
    return true;
}

void NetworkViewPlayerBits::SetInitialStateSent(int32_t index, bool sent)
{
    if (index < 0)
        return;
    const size_t bit = static_cast<size_t>(index);
    if (bit < m_InitialStateSent.size())
    {
        m_InitialStateSent.set(bit, sent);
        LogNetworkInfo(nullptr, "Initial state being sent to index %d", index);
    }
    else if (sent)
    {
        GrowTo(m_InitialStateSent, bit);
        m_InitialStateSent.set(bit);
    }
}

bool NetworkViewPlayerBits::InitialStateSent(int32_t index) const
{
    return index >= 0 && m_InitialStateSent.test(static_cast<size_t>(index));
}

void NetworkViewPlayerBits::ResetForJoiner(int32_t index)
{
    if (index < 0)
        return;
    const size_t bit = static_cast<size_t>(index);
    // No growth is needed here, because a missing bit has nothing to clear.
    if (bit < m_InitialStateSent.size())
        m_InitialStateSent.reset(bit);
    // Scope is written directly rather than through SetScope, so a join logs no scope change.
    GrowTo(m_Scope, bit);
    m_Scope.set(bit);
}
