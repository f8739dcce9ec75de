#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"

class RenderTexture;
class ShaderPropertySheet;
class SharedMaterialData;

// The number of built-in target slots, one per built-in render-texture type.
constexpr int32_t kCommandBufferBuiltinTargetCount = 20;

// A temporary render texture a command buffer asked for, by property name.
struct CommandBufferTempTarget
{
    int32_t nameID;
    RenderTexture* texture;
};

// A recorded stream of rendering commands (layouts in
// CommandBufferCommands.inc), shared by reference count. Its built-in
// targets and active temporary list are valid only while it executes.
// Main thread, except Retain and Release.
class RenderingCommandBuffer : public ThreadSharedObject<RenderingCommandBuffer>
{
public:
    explicit RenderingCommandBuffer(MemoryLabel label);
    // A deep copy under the label: stream, node count, property sheets (one
    // more reference each), temporaries and name; built-in targets empty.
    RenderingCommandBuffer(const RenderingCommandBuffer& other, MemoryLabel label);
    ~RenderingCommandBuffer();

    // Empties the stream, sets the node count to 0, releases every sheet.
    void Clear();
    // The per-frame reset: hands the own temporaries back to the pool, forgets
    // the active list, releases the kept materials.
    void EndFrame();

    void AppendBytes(const void* data, size_t size);
    const uint8_t* GetStreamData() const { return m_Stream.data(); }
    size_t GetStreamSize() const { return m_Stream.size(); }

    uint32_t GetRenderNodeCount() const { return m_RenderNodeCount; }
    void SetRenderNodeCount(uint32_t count) { m_RenderNodeCount = count; }

    // Takes a reference; answers the sheet's index for draw commands.
    int32_t AddPropertySheet(ShaderPropertySheet* sheet);
    ShaderPropertySheet* GetPropertySheet(int32_t index) const;
    // Takes over one reference of a material form a draw used, held until
    // the per-frame reset.
    void KeepMaterial(SharedMaterialData* material);
    size_t GetKeptMaterialCount() const { return m_KeptMaterials.size(); }

    const core::string& GetName() const { return m_Name; }
    void SetName(const char* name) { m_Name = name; }

    RenderTexture* builtinTargets[kCommandBufferBuiltinTargetCount] = {};
    dynamic_array<CommandBufferTempTarget> ownTempTargets;
    dynamic_array<CommandBufferTempTarget>* activeTempTargets = nullptr;

private:
    dynamic_array<uint8_t> m_Stream;
    uint32_t m_RenderNodeCount = 0;
    dynamic_array<ShaderPropertySheet*> m_PropertySheets;
    dynamic_array<SharedMaterialData*> m_KeptMaterials;
    core::string m_Name;
};
