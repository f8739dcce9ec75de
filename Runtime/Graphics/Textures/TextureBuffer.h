#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// The owned CPU pixels of the array, volume and cube-array textures: one
// block under the Texture label, 32-byte aligned. Main thread (and the
// loading thread while the owner is being read).
class TextureBuffer
{
public:
    TextureBuffer() = default;
    ~TextureBuffer() { Free(); }
    TextureBuffer(const TextureBuffer&) = delete;
    TextureBuffer& operator=(const TextureBuffer&) = delete;

    // A new block of the size (at least one byte is reserved, so an empty
    // buffer still exists), every byte set to fill; null when the memory
    // cannot be had. The caller installs it with Adopt.
    static uint8_t* AllocateFilled(uint64_t size, uint8_t fill);
    static uint8_t* Allocate(uint64_t size);
    // Frees the current block and takes the new one.
    void Adopt(uint8_t* data, uint64_t size);
    void Free();

    uint8_t* GetData() const { return m_Data; }
    uint64_t GetSize() const { return m_Size; }
    bool Exists() const { return m_Data != nullptr; }

private:
    uint8_t* m_Data = nullptr;
    uint64_t m_Size = 0;
};
