#pragma once
#include <cstdint>

#include "Runtime/Camera/ScriptedRenderCallback.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/PagePool.h"
#include "Runtime/Core/Objects/InstanceID.h"

class Camera;
class RenderTexture;
struct CullResults;

// The native side of one scripted pipeline call: the memory the pipeline's
// commands are built in, and the cull results and temporary render textures
// it takes while it runs, all released when the call ends. It lives on the
// stack of DoScriptedRenderLoop only; nothing may keep its address. Main
// thread.
class ScriptableRenderContext
{
public:
    ScriptableRenderContext(ScriptedRenderCallback callback, void* argument);
    // Releases the results, then the textures, then the memory. Calls no
    // script and takes no memory, so it cannot fail.
    ~ScriptableRenderContext() noexcept;
    ScriptableRenderContext(const ScriptableRenderContext&) = delete;
    ScriptableRenderContext& operator=(const ScriptableRenderContext&) = delete;

    // New results that the context owns (TempJobAlloc).
    CullResults& CreateCullResults();
    // A temporary render texture the context gives back to its pool.
    void HoldTemporaryTexture(RenderTexture& texture);
    PageAllocator& GetAllocator() { return m_Allocator; }

    ScriptedRenderCallback GetCallback() const { return m_Callback; }
    void* GetCallbackArgument() const { return m_CallbackArgument; }
    size_t GetCullResultsCount() const { return m_CullResults.size(); }
    size_t GetTemporaryTextureCount() const { return m_TemporaryTextures.size(); }

private:
    PagePool m_Pages;
    PageAllocator m_Allocator;
    dynamic_array<void*> m_Commands;
    dynamic_array<InstanceID> m_TemporaryTextures;
    dynamic_array<void*> m_ListA;
    dynamic_array<void*> m_ListB;
    dynamic_array<CullResults*> m_CullResults;
    ScriptedRenderCallback m_Callback;
    void* m_CallbackArgument;
};

// Destroys the results and frees their block (null is nothing). Cannot fail.
void DeleteCullResults(CullResults* results) noexcept;

// Hands the cameras to the scripted pipeline's "DoRenderLoop_Internal" with
// a context of this call; then every camera's intermediate renderers go and
// the context is destroyed, whatever the pipeline threw (it is logged).
// Without a scripting manager nothing happens at all. Main thread.
void DoScriptedRenderLoop(Camera* const* cameras, int32_t count, ScriptedRenderCallback callback, void* argument);
