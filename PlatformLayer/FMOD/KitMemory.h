#pragma once
// The kit's memory: everything it allocates goes through the callbacks of
// Memory_Initialize (plain malloc until then), tagged with the kind of use.
#include <cstddef>
#include <cstdint>

#include "PlatformLayer/FMOD/FMOD.h"

namespace FMOD::Kit
{
void* Allocate(size_t size, FMOD_MEMORY_TYPE type, const char* source);
void Free(void* pointer, FMOD_MEMORY_TYPE type, const char* source);

// Records of the kit allocate themselves through the callbacks.
struct KitObject
{
    static void* operator new(size_t size) { return Allocate(size, FMOD_MEMORY_NORMAL, "kit object"); }
    static void operator delete(void* pointer) { Free(pointer, FMOD_MEMORY_NORMAL, "kit object"); }
};

// A growable float array in kit memory of one kind.
class KitFloatBuffer
{
public:
    explicit KitFloatBuffer(FMOD_MEMORY_TYPE type = FMOD_MEMORY_DSP_OUTPUTBUFFER) : m_Type(type) {}
    ~KitFloatBuffer() { Release(); }
    KitFloatBuffer(const KitFloatBuffer&) = delete;
    KitFloatBuffer& operator=(const KitFloatBuffer&) = delete;

    void SetType(FMOD_MEMORY_TYPE type) { m_Type = type; }
    // Keeps the first min(old, n) values; new ones are zero. False when out of memory.
    bool Resize(size_t count);
    void Release();
    void Zero();
    float* data() { return m_Data; }
    const float* data() const { return m_Data; }
    size_t size() const { return m_Size; }
    float& operator[](size_t i) { return m_Data[i]; }
    float operator[](size_t i) const { return m_Data[i]; }

private:
    float* m_Data = nullptr;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
    FMOD_MEMORY_TYPE m_Type;
};
} // namespace FMOD::Kit
