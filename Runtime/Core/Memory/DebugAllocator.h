#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"

// One private mapping per allocation, the block ending as close to a guard
// page as its alignment allows, so that an overrun faults at once. Mappings
// move upwards through the address space and are never reused soon. Any thread.
class DebugAllocator : public BaseAllocator
{
public:
    enum ProtectionMode : int32_t
    {
        kGuardNone = 0,       // the last page stays writable
        kGuardReadOnly = 1,   // reading past the end works, writing faults
        kGuardInaccessible = 2,
    };

    explicit DebugAllocator(const char* name);
    // Live mappings stay.
    ~DebugAllocator() override = default;

    void SetProtectionMode(int mode) { m_ProtectionMode = mode; }
    int GetProtectionMode() const { return m_ProtectionMode; }

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* ptr, size_t size, int alignment) override;
    void Deallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetAllocationSize(const void* ptr) const override;

    size_t GetPageSize() const { return static_cast<size_t>(m_PageSize); }

private:
    struct Header
    {
        uint64_t size;
        uint16_t offset;   // mapping start to user pointer
        uint16_t overhead; // mapping length minus the requested size
        uint32_t tag;
    };
    static_assert(sizeof(Header) == 16, "the header sits in the 16 bytes before each block");

    void* MapAtHint(size_t length);

    int64_t m_PageSize;
    int64_t m_Granularity;
    int32_t m_ProtectionMode = kGuardInaccessible;
    Mutex m_Mutex;
    std::atomic<uintptr_t> m_NextAddress{0};
};
