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

void PxFoundation::release()
{
    kit::RouteBulletMemory(nullptr);
    PxAllocatorCallback& allocator = m_Allocator;
    s_Foundation = nullptr;
    this->~PxFoundation();
    allocator.deallocate(this);
}

void PxFoundation::error(PxErrorCode::Enum code, const char* file, int line, const char* format, ...)
{
    if ((static_cast<PxI32>(m_ErrorLevel) & static_cast<PxI32>(code)) == 0)
        return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    m_Errors.reportError(code, text, file, line);
}

namespace kit
{
void ReportKitError(PxErrorCode::Enum code, const char* file, int line, const char* format, ...)
{
    if (s_Foundation == nullptr || (static_cast<PxI32>(s_Foundation->getErrorLevel()) & static_cast<PxI32>(code)) == 0)
        return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    s_Foundation->getErrorCallback().reportError(code, text, file, line);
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
