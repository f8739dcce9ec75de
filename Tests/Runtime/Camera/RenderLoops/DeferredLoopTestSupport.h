#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/Camera/BuiltinTempTextures.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoops.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Tests/Runtime/Camera/Lighting/ActiveLightTestSupport.h"
#include "Tests/Runtime/Camera/RenderLoops/BlitTestSupport.h"
#include "Tests/Runtime/Graphics/Geometry/Meshes/MeshFixture.h"

// The deferred loops through the per-camera loop on the recording device:
// graphics settings naming the test's built-in shaders, a camera rendering
// scope for the temporary textures; the device's state lines carry the
// states' descriptions.
class DeferredLoopTest : public BlitTest
{
protected:
    void SetUp() override
    {
        BlitTest::SetUp();
        InstallDeferredRenderLoops();
        // Deferred passes load only on a device that has the paths.
        GetGraphicsCaps().hasDeferredLighting = true;
        GetGraphicsCaps().hasDeferredShading = true;
        GetGraphicsCaps().maxMRTs = 4;
        if (GetRenderTexturePool() == nullptr)
        {
            CreateRenderTexturePool();
            m_OwnsPool = true;
        }
        settings = NewTestObject<GraphicsSettings>();
        settings->Reset();
        for (int32_t type = 0; type < kBuiltinShaderTypeCount; ++type)
            settings->GetBuiltinShaderSettings(type).m_Shader = PPtr<Shader>();
        SetGameManager(kManagerSlotGraphicsSettings, settings);
        m_Scope.emplace(*camera);
    }
    void TearDown() override
    {
        m_Scope.reset();
        cullResults.activeLights.Clear();
        SetGameManager(kManagerSlotGraphicsSettings, nullptr);
        Object::DestroyObjectImmediately(settings);
        for (Mesh* mesh : m_Meshes)
            Object::DestroyObjectImmediately(mesh);
        GetDeferredLightMeshes() = DeferredLightMeshes();
        DestroyRenderLoopMaterials();
        RemoveDeferredRenderLoops();
        if (m_OwnsPool)
        {
            GetRenderTexturePool()->ReleaseAll();
            DestroyRenderTexturePool();
        }
        BlitTest::TearDown();
    }

    // The built-in setting's shader: passes without light modes (their
    // extra JSON, such as a state, given per pass).
    Shader* UseBuiltinShader(int32_t type, const std::string& name, int32_t passCount)
    {
        Shader* shader = MakeShader(name, std::vector<std::string>(passCount, ""));
        settings->GetBuiltinShaderSettings(type).m_Shader = PPtr<Shader>(shader->GetInstanceID());
        return shader;
    }
    // One sub-shader, each pass its light mode and extra JSON.
    Shader* MakePassShader(const std::string& name, const std::vector<std::pair<std::string, std::string>>& passes)
    {
        std::string text;
        for (size_t k = 0; k < passes.size(); ++k)
        {
            const std::string extra = ", \"tags\": {\"LightMode\": \"" + passes[k].first + "\"}" + passes[k].second;
            text += (k == 0 ? "" : ", ") + NormalPass(name + "-P" + std::to_string(k), "channels" + std::to_string(k + 1) + ".glsl", extra);
        }
        return Load("{\"name\": \"" + name + "\", \"subShaders\": [{\"passes\": [" + text + "]}]}");
    }
    Mesh& NewMesh()
    {
        Mesh& mesh = *NewTestObject<Mesh>();
        m_Meshes.push_back(&mesh);
        FillTriangleStrip(mesh, 4);
        mesh.UpdateMeshBuffers();
        return mesh;
    }

    // The per-camera loop of the rendering path over the test's queue.
    void Render(int32_t renderingPath)
    {
        MakeContext();
        events.clear();
        DoRenderLoop(camera->GetRenderLoop(), renderingPath, cullResults, nullptr, false);
        ReleaseContext();
    }

    // Renders after this come from no camera stack.
    void LeaveScope() { m_Scope.reset(); }

    GraphicsSettings* settings = nullptr;

private:
    std::optional<CameraRenderingScope> m_Scope;
    std::vector<Mesh*> m_Meshes;
    bool m_OwnsPool = false;
};
