/*
 * Creates and destroys the single foundation object of the process, and sends the kit's memory
 * requests and error messages through the callbacks it was given. PxCreateFoundation has to come
 * first, because PxUserAllocated allocates and frees through PxGetFoundation without testing it
 * for null. Both error entry points end in ReportThrough, which filters by error level before it
 * formats anything.
 */
#include <cstdarg>
#include <cstdio>

#include "PlatformLayer/PhysX/Bullet/BulletMemory.h"
#include "PlatformLayer/PhysX/Bullet/KitCore.h"
#include "PlatformLayer/PhysX/PxFoundation.h"

namespace physx
{
namespace
{
PxFoundation* s_Foundation = nullptr;
}

PxFoundation* PxCreateFoundation(PxU32 version, PxAllocatorCallback& allocator, PxErrorCallback& errors)
{
    if (version != PX_PHYSICS_VERSION)
    {
        errors.reportError(PxErrorCode::eINVALID_PARAMETER, "Wrong version: the kit is release 3.3.3", __FILE__, __LINE__);
        return nullptr;
    }
    if (s_Foundation != nullptr)
    {
        errors.reportError(PxErrorCode::eINVALID_OPERATION, "Foundation object exists already. Only one instance per process can be created.",
                           __FILE__, __LINE__);
        return nullptr;
    }
    void* memory = allocator.allocate(sizeof(PxFoundation), "PxFoundation", __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    s_Foundation = new (memory) PxFoundation(allocator, errors);
    kit::RouteBulletMemory(&allocator);
    return s_Foundation;
}

PxFoundation* PxGetFoundation() { return s_Foundation; }

// Bullet is turned away from the allocator first. The allocator reference is then taken out of the
// object, since m_Allocator cannot be read once the destructor has run, and the block made by
// placement new is destroyed and freed by hand.
void PxFoundation::release()
{
    kit::RouteBulletMemory(nullptr);
    PxAllocatorCallback& allocator = m_Allocator;
    s_Foundation = nullptr;
    this->~PxFoundation();
    allocator.deallocate(this);
}

namespace
{
void ReportThrough(const PxFoundation& foundation, PxErrorCode::Enum code, const char* file, int line, const char* format, va_list args)
{
    // Error codes are bits, so a message passes only when its code shares a bit with the current
    // error level.
    if ((static_cast<PxI32>(foundation.getErrorLevel()) & static_cast<PxI32>(code)) == 0)
        return;
    // A longer message is cut to 1023 characters and a terminator.
    char text[1024];
    std::vsnprintf(text, sizeof(text), format, args);
    foundation.getErrorCallback().reportError(code, text, file, line);
}
}

void PxFoundation::error(PxErrorCode::Enum code, const char* file, int line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ReportThrough(*this, code, file, line, format, args);
    va_end(args);
}

namespace kit
{
void ReportKitError(PxErrorCode::Enum code, const char* file, int line, const char* format, ...)
{
    // Without a foundation there is no callback to report to, so the message is dropped.
    if (s_Foundation == nullptr)
        return;
    va_list args;
    va_start(args, format);
    ReportThrough(*s_Foundation, code, file, line, format, args);
    va_end(args);
}
}
}

namespace physx
{
// Blocks are 16-byte aligned by the allocator's contract; nothing in the kit
// asks for more.
void* PxUserAllocated::operator new(size_t size)
{
    void* memory = PxGetFoundation()->getAllocatorCallback().allocate(size, "PxUserAllocated", __FILE__, __LINE__);
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}

void* PxUserAllocated::operator new(size_t size, std::align_val_t) { return operator new(size); }

void PxUserAllocated::operator delete(void* pointer)
{
    if (pointer != nullptr)
        PxGetFoundation()->getAllocatorCallback().deallocate(pointer);
}

void PxUserAllocated::operator delete(void* pointer, std::align_val_t) { operator delete(pointer); }
}
