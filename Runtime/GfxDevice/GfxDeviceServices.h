#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;
class GpuProgram;
class GpuProgramParameters;
class ShaderPropertySheet;
template <typename T>
class dynamic_array;
class SharedMeshData;
class SharedArrayData;
class ThreadSharedObjectBase;
struct CreateGpuProgramOutput;
struct AsyncUploadCommand;
struct DynamicBatchVertexSource;
struct VertexChannelsInfo;
class Matrix4x4f;

// What the device base asks of the subsystems above it (shaders, textures,
// render textures, meshes, native plug-ins). The device depends on none of
// them, so each owner installs its entries at its start-up and clears them at
// its clean-up; an entry left null means its owner is not present, and the
// device does without it (no program is made, no upload runs, nothing
// reloads). Main thread, at start-up and shut-down.
struct GfxDeviceServices
{
    // CreateGpuProgram and DestroyGpuProgram.
    GpuProgram* (*createGpuProgram)(int32_t programType, const void* source, size_t sourceSize, CreateGpuProgramOutput& output);
    void (*destroyGpuProgram)(GpuProgram* program);
    // The parameter value stream of a program from a property sheet
    // (SetShaderPropertiesCopied on devices that upload values themselves).
    void (*writeValuesFromSheet)(const GpuProgramParameters& parameters, const ShaderPropertySheet& sheet, dynamic_array<uint8_t>& output);
    // Whether the shader-pass context lets render loops run as jobs.
    bool (*renderJobsEnabled)();

    // The asynchronous texture-upload manager: one time slice with the
    // device (stopping after the given texture, 0 for none), the test whether
    // an upload's fence has passed, and the wait for the read in progress.
    void (*runAsyncUploads)(GfxDevice& device, int32_t timeSliceMilliseconds, int32_t bufferSizeMegabytes, TextureID stopAfter);
    bool (*isAsyncUploadDone)(const AsyncUploadCommand* command, uint64_t fence);
    void (*waitForAsyncUploadRead)();

    // RecreateGraphicsResources: every texture unloads and uploads its GPU
    // data again; every render texture is made again.
    void (*reloadTextures)();
    void (*recreateRenderTextures)();
    // The capability record's shared set-up once the back end has filled it,
    // with its capabilities-ready callbacks.
    void (*finishGraphicsCapsSetup)();
    // Facts of the machine a back end's capabilities carry: the graphics
    // memory estimate in MiB and the device generation.
    int (*estimateGraphicsMemoryMB)();
    int (*deviceGeneration)();
    // Makes the back buffer the active render target.
    void (*setBackBufferActive)();
    // The render-texture identifier map, made and freed with the device.
    void (*createRenderTextureIdMap)();
    void (*destroyRenderTextureIdMap)();

    // Drop one reference of shared mesh data, shared array data or another
    // shared record; the last one destroys and frees it. Any thread.
    void (*releaseSharedMeshData)(SharedMeshData* data);
    void (*releaseSharedArrayData)(SharedArrayData* data);
    void (*releaseThreadSharedObject)(ThreadSharedObjectBase* object);

    // The vertex-data code's CPU vertex transform that dynamic batching
    // writes its vertices with (BatchVertexTransformFunc). Any thread.
    uint32_t (*transformBatchVertices)(const Matrix4x4f& matrix, const DynamicBatchVertexSource& source, uint32_t firstVertex, uint32_t vertexCount,
                                       const VertexChannelsInfo& destination, uint32_t destinationStride, uint8_t* out, uint32_t flags);
    // Whether the player settings turn graphics jobs on (WaitGeometryJobFences).
    bool (*graphicsJobsEnabled)();

    // The loaded native plug-ins' render events (IssueRenderEventToPlugins).
    void (*issueRenderEventToPlugins)(int32_t eventID);
};

// The one table; entries are plain stores.
GfxDeviceServices& GetGfxDeviceServices();
