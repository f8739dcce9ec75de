#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// Identifiers of textures and compute buffers: small integers from
// process-wide counters, so that the main thread can name a GPU object
// before the render thread has made it. Never reused. Any thread.
TextureID CreateTextureID();
ComputeBufferID CreateComputeBufferID();

// The native GPU object (or the back end's texture record) behind each
// texture identifier. One process-wide map, made by InitializeGfxDevice and
// freed by DestroyGfxDevice. A spin lock lets readers share it and serialises
// writers; any thread once it exists. Without a map, writes do nothing and
// reads answer null.
class TextureIdMap
{
public:
    // Under the memory label "Renderer".
    static void Initialize();
    static void Destroy();
    static bool IsInitialized();

    // Sets the entry or adds it. The two identifiers that the map keeps as
    // markers (0xFFFFFFFF and 0xFFFFFFFE) are refused with an error.
    static void UpdateTexture(TextureID id, void* nativeTexture);
    // Marks the entry deleted; whether it was there.
    static bool RemoveTexture(TextureID id);
    // The stored pointer, null when absent.
    static void* QueryNativeTexture(TextureID id);
    static uint32_t GetEntryCount();
    static uint32_t GetBucketCount();
};
