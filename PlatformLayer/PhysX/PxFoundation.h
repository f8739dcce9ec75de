#pragma once
#include <cstddef>
#include <cstdint>
#include <new>

// The kit's base: integer and real types, error codes, the two callbacks the
// user supplies (memory and errors) and the foundation that holds them. One
// foundation exists at a time; every other kit object needs it.
namespace physx
{
using PxU8 = uint8_t;
using PxU16 = uint16_t;
using PxU32 = uint32_t;
using PxI32 = int32_t;
using PxU64 = uint64_t;
using PxReal = float;

// Kit release 3.3.3 as (major << 24) | (minor << 16) | (bugfix << 8).
constexpr PxU32 PX_PHYSICS_VERSION = (3u << 24) | (3u << 16) | (3u << 8);

struct PxErrorCode
{
    enum Enum : PxI32
    {
        eNO_ERROR = 0,
        eDEBUG_INFO = 1,
        eDEBUG_WARNING = 2,
        eINVALID_PARAMETER = 4,
        eINVALID_OPERATION = 8,
        eOUT_OF_MEMORY = 16,
        eINTERNAL_ERROR = 32,
        eABORT = 64,
        ePERF_WARNING = 128,
        eMASK_ALL = -1,
    };
};

// Kit memory. Called from the thread that runs a step as well as the main
// thread: it must be thread-safe. Blocks are 16-byte aligned.
class PxAllocatorCallback
{
public:
    virtual ~PxAllocatorCallback() = default;
    virtual void* allocate(size_t size, const char* typeName, const char* filename, int line) = 0;
    virtual void deallocate(void* ptr) = 0;
};

// Kit errors, filtered by the foundation's error level. Any thread.
class PxErrorCallback
{
public:
    virtual ~PxErrorCallback() = default;
    virtual void reportError(PxErrorCode::Enum code, const char* message, const char* file, int line) = 0;
};

class PxFoundation
{
public:
    PxFoundation(PxAllocatorCallback& allocator, PxErrorCallback& errors) : m_Allocator(allocator), m_Errors(errors) {}
    PxFoundation(const PxFoundation&) = delete;
    PxFoundation& operator=(const PxFoundation&) = delete;

    // The codes whose bits are set reach the error callback.
    void setErrorLevel(PxErrorCode::Enum mask = PxErrorCode::eMASK_ALL) { m_ErrorLevel = mask; }
    PxErrorCode::Enum getErrorLevel() const { return m_ErrorLevel; }
    PxErrorCallback& getErrorCallback() const { return m_Errors; }
    PxAllocatorCallback& getAllocatorCallback() const { return m_Allocator; }
    // Ends the foundation; every other kit object must be released first.
    void release();

    // Formats and reports through the callback when the level lets the code pass.
    void error(PxErrorCode::Enum code, const char* file, int line, const char* format, ...) __attribute__((format(printf, 5, 6)));

private:
    PxAllocatorCallback& m_Allocator;
    PxErrorCallback& m_Errors;
    PxErrorCode::Enum m_ErrorLevel = PxErrorCode::eMASK_ALL;
};

// Null when the version is not this kit's or a foundation already exists.
// (Declared before the objects below, which allocate through it.)
PxFoundation* PxCreateFoundation(PxU32 version, PxAllocatorCallback& allocator, PxErrorCallback& errors);
// The foundation, or null.
PxFoundation* PxGetFoundation();

// Kit objects live in memory of the foundation's allocator.
class PxUserAllocated
{
public:
    static void* operator new(size_t size);
    static void* operator new(size_t size, std::align_val_t alignment);
    static void operator delete(void* pointer);
    static void operator delete(void* pointer, std::align_val_t alignment);
};
}
