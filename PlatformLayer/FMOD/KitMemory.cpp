/*
 * Serves the kit's allocations from user callbacks or from malloc, and builds a growable float
 * array on top. Memory_Initialize stores the callbacks and a type mask in globals that Allocate
 * consults for each block. Allocate puts a header in front of the payload, and Free reads it back
 * to choose the matching release path. KitFloatBuffer gets and returns its storage through that
 * pair.
 */
#include "PlatformLayer/FMOD/KitMemory.h"

#include <cstdlib>
#include <cstring>

namespace FMOD
{
namespace
{
FMOD_MEMORY_ALLOCCALLBACK g_Alloc = nullptr;
FMOD_MEMORY_REALLOCCALLBACK g_Realloc = nullptr;
FMOD_MEMORY_FREECALLBACK g_Free = nullptr;
FMOD_MEMORY_TYPE g_TypeMask = FMOD_MEMORY_ALL;

bool UsesCallbacks(FMOD_MEMORY_TYPE type)
{
    // Normal memory (type 0) follows the callbacks whenever they are set.
    return g_Alloc != nullptr && g_Free != nullptr && (type == 0 || (type & g_TypeMask) != 0);
}
} // namespace

FMOD_RESULT Memory_Initialize(void* poolmem, int poollen, FMOD_MEMORY_ALLOCCALLBACK useralloc, FMOD_MEMORY_REALLOCCALLBACK userrealloc,
                              FMOD_MEMORY_FREECALLBACK userfree, FMOD_MEMORY_TYPE memtypeflags)
{
    // A fixed pool is not offered: this kit always allocates as it goes.
    if (poolmem != nullptr || poollen != 0)
        return FMOD_ERR_UNSUPPORTED;
    // Allocation and free callbacks come as a pair; passing both as null sends new blocks to
    // malloc.
    if ((useralloc == nullptr) != (userfree == nullptr))
        return FMOD_ERR_INVALID_PARAM;
    g_Alloc = useralloc;
    g_Realloc = userrealloc;
    g_Free = userfree;
    g_TypeMask = memtypeflags;
    return FMOD_OK;
}

namespace Kit
{
// Every block remembers whether the callbacks made it, so blocks made before
// Memory_Initialize are still freed the right way.
namespace
{
struct BlockHeader
{
    uint64_t size;
    uint32_t fromCallbacks;
    uint32_t type;
};
static_assert(sizeof(BlockHeader) == 16, "keeps the payload 16-byte aligned");
} // namespace

void* Allocate(size_t size, FMOD_MEMORY_TYPE type, const char* source)
{
    const size_t total = size + sizeof(BlockHeader);
    // The callback takes an unsigned size, so a total above 32 bits would be cut short; such
    // blocks go to malloc and are marked so.
    const bool viaCallbacks = UsesCallbacks(type) && total <= 0xFFFFFFFFu;
    void* block = viaCallbacks ? g_Alloc(static_cast<unsigned>(total), type, source) : std::malloc(total);
    if (block == nullptr)
        return nullptr;
    BlockHeader* header = static_cast<BlockHeader*>(block);
    header->size = size;
    header->fromCallbacks = viaCallbacks ? 1 : 0;
    header->type = type;
    // Callers get the address 16 bytes past the block's start; Free steps back by the same amount.
    return header + 1;
}

void Free(void* pointer, FMOD_MEMORY_TYPE type, const char* source)
{
    if (pointer == nullptr)
        return;
    BlockHeader* header = static_cast<BlockHeader*>(pointer) - 1;
    // The header's type is used, not the argument, so a buffer retagged with SetType still
    // releases its old block under the original type.
    if (header->fromCallbacks)
        g_Free(header, static_cast<FMOD_MEMORY_TYPE>(header->type), source);
    else
        std::free(header);
}

bool KitFloatBuffer::Resize(size_t count)
{
    if (count > m_Capacity)
    {
        // Capacity doubles from at least 64: Resize(100) on an empty buffer allocates 128 floats,
        // and Resize(200) then moves to 256. Growth invalidates pointers taken from data().
        size_t capacity = m_Capacity < 64 ? 64 : m_Capacity;
        while (capacity < count)
            capacity *= 2;
        float* data = static_cast<float*>(Allocate(capacity * sizeof(float), m_Type, "float buffer"));
        // Nothing has been changed yet, so a failed Resize leaves the old contents and size
        // intact.
        if (data == nullptr)
            return false;
        if (m_Size != 0)
            std::memcpy(data, m_Data, m_Size * sizeof(float));
        Free(m_Data, m_Type, "float buffer");
        m_Data = data;
        m_Capacity = capacity;
    }
    // Also clears leftovers after a shrink: going from 10 to 4 and back to 10 zeroes elements 4 to
    // 9.
    if (count > m_Size)
        std::memset(m_Data + m_Size, 0, (count - m_Size) * sizeof(float));
    m_Size = count;
    return true;
}

// Leaves an empty buffer that Resize can fill again; calling it twice is harmless because Free
// ignores null.
void KitFloatBuffer::Release()
{
    Free(m_Data, m_Type, "float buffer");
    m_Data = nullptr;
    m_Size = 0;
    m_Capacity = 0;
}

void KitFloatBuffer::Zero()
{
    if (m_Size != 0)
        std::memset(m_Data, 0, m_Size * sizeof(float));
}
} // namespace Kit
} // namespace FMOD
