#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_bitset.h"
#include "Runtime/Network/NetworkTypes.h"

// A network view's per-player bookkeeping, one bit per player state index:
// whether the view is in scope for the player (its state is sent to them)
// and whether the player has had the view's full initial state.
class NetworkViewPlayerBits
{
public:
    // Sets or clears the scope bit, first growing the set to index + 1 bits
    // (new bits clear) when the index lies beyond it; logs the change.
    void SetScope(const NetworkViewID& viewID, int32_t index, bool inScope);
    // An index beyond the set is in scope: its bit is set on the way.
    bool IsInScope(const NetworkViewID& viewID, int32_t index);
    // Within the set the bit changes with a log; beyond it, setting grows
    // the set silently and clearing does nothing.
    void SetInitialStateSent(int32_t index, bool sent);
    bool InitialStateSent(int32_t index) const;

    // A joining player took an index a player before them held: they have
    // not had the initial state, and are in scope.
    void ResetForJoiner(int32_t index);
    // The scope set to the given number of bits, new ones in scope (a view
    // given a view ID while players are listed).
    void ResizeScope(size_t bitCount) { m_Scope.resize(bitCount, true); }
    // At disconnect no player has had any initial state.
    void ReleaseInitialStateSent() { m_InitialStateSent.resize(0); }

    const dynamic_bitset& Scope() const { return m_Scope; }
    const dynamic_bitset& InitialStateSentBits() const { return m_InitialStateSent; }

private:
    dynamic_bitset m_InitialStateSent;
    dynamic_bitset m_Scope;
};
