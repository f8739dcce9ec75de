#include "Runtime/Animation/Gaitrix/Memory/BlobTransfer.h"

#include "Runtime/Core/Logging/LogAssert.h"

namespace gaitrix
{
memory::Allocator& BlobReadAllocator(void* transferUserData)
{
    if (transferUserData != nullptr)
        return *static_cast<memory::Allocator*>(transferUserData);
    // A reader that forgot its allocator still reads safely; what it reads
    // stays on the heap.
    AssertString("an animation constant was read without an allocator");
    static memory::GaitrixAllocator s_Fallback(kMemAnimation);
    return s_Fallback;
}
} // namespace gaitrix
