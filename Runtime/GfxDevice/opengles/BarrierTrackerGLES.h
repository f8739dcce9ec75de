#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/opengles/GlesTypes.h"

struct GlesEntryPoints;

// The GL memory-barrier bits the tracker knows, in the order of its stamps.
constexpr int kGlesBarrierBitCount = 13;
extern const GLbitfield kGlesBarrierBits[kGlesBarrierBitCount];

// Which barriers the next draw or dispatch may issue.
constexpr GLbitfield kGlesBarrierMaskDraw = 0x3C2F;
constexpr GLbitfield kGlesBarrierMaskIndirectDraw = 0x3C6F;
constexpr GLbitfield kGlesBarrierMaskDispatch = 0x382C;
// An indirect dispatch also reads its arguments: the dispatch mask with COMMAND.
constexpr GLbitfield kGlesBarrierMaskIndirectDispatch = kGlesBarrierMaskDispatch | 0x40;

// Inserts GL memory barriers only where a resource the GPU wrote is about to
// be used in a way that needs one. Every written resource carries the stamp
// of its last GPU write (the running stamp + 1 when a draw or dispatch bound
// it for writing); each barrier bit remembers the running stamp at which it
// was last issued, so a use needs bit B exactly when the resource's write
// stamp is newer than B's stamp. Most needs are only recorded and go out
// together, restricted to the bits the next operation can be affected by;
// reads on the CPU side and copies issue theirs at once. On the thread that
// owns the device.
class BarrierTrackerGLES
{
public:
    BarrierTrackerGLES() { Reset(); }

    // All stamps 0, the running stamp 1, nothing pending, the draw mask.
    void Reset();

    bool Needs(uint64_t lastWrite, GLbitfield bit) const { return lastWrite > GetStamp(bit); }
    // Deferred: the bit goes out with the next draw or dispatch.
    void Raise(GLbitfield bit) { m_Pending |= bit; }
    void RaiseIfNeeded(uint64_t lastWrite, GLbitfield bit)
    {
        if (Needs(lastWrite, bit))
            Raise(bit);
    }
    // Immediate: glMemoryBarrier(bit) now when the write is newer.
    void IssueIfNeeded(const GlesEntryPoints& api, uint64_t lastWrite, GLbitfield bit);

    // Before every draw or dispatch: the pending bits within the mask go out
    // in one glMemoryBarrier, the running stamp advances and the mask returns
    // to the draw mask.
    void SetMask(GLbitfield mask) { m_Mask = mask; }
    void IssuePending(const GlesEntryPoints& api);

    // The stamp a resource bound for writing now gets.
    uint64_t GetWriteStamp() const { return m_Running + 1; }
    uint64_t GetRunningStamp() const { return m_Running; }
    uint64_t GetStamp(GLbitfield bit) const;
    GLbitfield GetPending() const { return m_Pending; }
    GLbitfield GetMask() const { return m_Mask; }

private:
    static int IndexOf(GLbitfield bit);

    uint64_t m_Stamps[kGlesBarrierBitCount];
    uint64_t m_Running;
    GLbitfield m_Pending;
    GLbitfield m_Mask;
};
