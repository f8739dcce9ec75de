#pragma once

// The Metal part of the capability record, filled once by the Metal back
// end's capability set-up and read only by that back end (and the deferred
// requirement, which reads the GPU family). Every field starts false.
struct GraphicsCapsMetal
{
    bool isAMD, isApple, isIntel, isNVIDIA; // by words in the device name
    bool isGPUFamily2;
    bool hasStoreAndResolve;          // MTLStoreActionStoreAndMultisampleResolve
    bool hasDeferredStoreActions;
    // Multisampled surfaces lose their keep-multisampled-contents mark when
    // the render targets switch away from them.
    bool clearsResolveFlagsOnSwitch;
    bool hasMultisampleDepthResolve;
    bool hasIndirectDraws;            // indirect draws and dispatches
    bool swapsStencilOnInvertedWinding;
    bool hasSetVertexBufferOffset;
    bool hasTextureViewsOfLevelAndSlice;
    bool hasTextureUsage;
    bool hasMultisampledTextureBinding; // binding a multisampled texture without resolve
};
