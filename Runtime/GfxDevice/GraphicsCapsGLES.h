#pragma once
#include <cstddef>
#include <cstdint>

// The OpenGL ES part of the capability record, filled once by the OpenGL ES
// back end's capability set-up and read only by that back end. Every field
// starts at zero. Plain data: no GL header.
struct GraphicsCapsGLES
{
    int32_t contextLevel;       // the level in use (1 to 12)
    bool forceClamped;          // "-force-clamped": no optional capability probes
    int32_t maxVertexAttributes; // at most 15
    int32_t maxSamples;         // the largest MSAA sample count, at least 1
    int32_t hasVertexTextures;  // 0 or 1
    int32_t maxUniformBufferBindings;      // at most 64, with uniform buffers
    int32_t maxTransformFeedbackBuffers;   // at most 4
    int32_t maxStorageBufferBindings;      // at most 24, with compute
    int32_t maxAtomicCounterBufferBindings; // at most 8, with compute
    int32_t maxUniformBlockSize;           // bytes, with uniform buffers
    int32_t maxVertexUniformComponents;
    int64_t minPooledBufferSize; // the smallest data store the buffer pool allocates
    int32_t glesVersionMajor;    // the number after "OpenGL ES" in the version text, else 0
    int32_t shaderProgramTypes[10]; // GPU program types GLSL programs may be made for, in order
    int32_t shaderProgramTypeCount;
    int32_t backBufferFormatHint; // 4 for a 565 back buffer at an ES level, else 0
    int32_t bufferCopyMode;       // 2 when buffers are copied on the GPU, else 1

    // Vendors, from the renderer text (Vivante from the vendor text).
    bool isPowerVR;
    bool isMali;
    bool isAdreno;
    bool isTegra;
    bool isIntel;
    bool isNVIDIA;
    bool isAMD;
    bool isVivante;
    bool isLegacyGPU; // ES 2.0 on a GPU of the legacy list
    bool invalidateOnLoad; // attachments not loaded are invalidated
    bool clearOnLoad;      // attachments not loaded are cleared

    bool hasSRGBDecode;
    bool hasSRGBWriteControl;
    bool reservedAfterSRGBWriteControl;
    bool hasES3Compatibility;
    bool hasES31Compatibility;
    bool hasProgramBinary;
    bool requestRetrievableBinary;
    bool hasUniformBuffers;
    bool useKHRDebug;
    bool useKHRDebugGroups;
    bool hasDebugLabels;
    bool hasFramebufferBlit;
    bool hasSeparateReadDrawFramebuffers;
    uint32_t drawFramebufferTarget; // the target framebuffer images are attached to

    // The feature bytes, in their fixed order.
    bool hasFramebufferBlitScaled;       // 0
    bool hasInvalidateFramebuffer;       // 1
    bool hasDrawBuffers;                 // 2
    bool desktopWithoutES2Compatibility; // 3
    bool hasDepth24;                     // 4
    bool hasTextureSwizzle;              // 5
    bool hasTextureStorage;              // 6
    bool hasTextureBuffer;               // 7
    bool isESLevel;                      // 8
    bool hasBaseMipLevel;                // 9
    bool hasDirectStateAccess;           // 10
    bool isDesktopContext;               // 11
    bool hasTextureStorageES2;           // 12
    bool hasSamplerObjects;              // 13
    bool hasMapBuffer;                   // 14
    bool hasMapBufferRange;              // 15
    bool hasCopyBuffer;                  // 16
    bool reserved17;
    bool hasVertexArrayObjects;          // 18
    bool reserved19;
    bool hasDrawIndirect;                // 20
    bool hasDrawBaseVertex;              // 21
    bool hasPackedDepthStencil;          // 22
    bool hasFenceSync;                   // 23
    bool enableProgramPointSize;         // 24
    bool hasMultiview;                   // 25
    bool hasClipDistance;                // 26
    bool reserved27;                     // set, programs would be bound again before every draw
    bool hasFragmentHighPrecision;       // 28
    bool hasShaderTextureLod;            // 29
    bool reserved30[7];                  // 30 to 36: never set
    bool isVivanteTarget;                // 37
    bool reserved38;
    bool hasTextureMaxLevel;             // 39
    bool lacksDepthCubeMaps;             // 40
    bool reserved41;
    bool bindBuffersToOwnTargets;        // 42
    bool reserved43;
    bool hasPolygonMode;                 // 44
    bool hasClearDepthf;                 // 45
    bool hasDisjointTimerQuery;          // 46
    bool es2CompatibleNotIntel;          // 47
    bool hasInternalFormatQuery;         // 48
    bool hasDepthNonlinear;              // 49
    bool reserved50;
    bool hasCoverageSample;              // 51
    bool reserved52;                     // always set
    bool reserved53[3];

    int32_t glVersionMajor; // as the driver reports it; 2.0 at ES 2.0, where it is not asked
    int32_t glVersionMinor;
};

static_assert(offsetof(GraphicsCapsGLES, reserved53) + 3 - offsetof(GraphicsCapsGLES, hasFramebufferBlitScaled) == 56,
              "the OpenGL ES capabilities keep 56 feature bytes");
