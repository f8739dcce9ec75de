#pragma once
#include <cstring>
#include <vector>

#include "Runtime/IMGUI/Module/GUIClipMaterials.h"
#include "Runtime/IMGUI/Module/GUITexture.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/Graphics/Drawing/DrawingTestSupport.h"

// GUI drawing on the recording device: writer-made stand-ins for the GUI
// shaders (pass k draws with channel set k + 1), the global pass context,
// and the GUI materials released after each case.
class GUIDrawingTest : public DrawingTest
{
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        if (GetGlobalPassContextPtr() == nullptr)
        {
            CreateGlobalPassContext();
            m_OwnsContext = true;
        }
    }
    void TearDown() override
    {
        ReleaseGUIClipMaterials();
        ReleaseGUITextureMaterials();
        if (m_OwnsContext)
            DestroyGlobalPassContext();
        DrawingTest::TearDown();
    }

    // A stand-in for the named GUI shader with the pass count.
    void LoadGUIShader(const char* name, int passCount)
    {
        std::string passes;
        for (int k = 0; k < passCount; ++k)
            passes += (k == 0 ? "" : ", ") + NormalPass("P" + std::to_string(k), "channels" + std::to_string(k + 1) + ".glsl");
        Load(OneSubShader(name, passes));
    }
    Texture2D* MakeTexture(int32_t width, int32_t height)
    {
        Texture2D* texture = CreateTexture2DObject(kMemTexture, 4);
        texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1);
        m_Made.push_back(texture->GetInstanceID());
        return texture;
    }
    // What the chunk's writer put there.
    std::vector<GUIVertex> Vertices(size_t chunk) const
    {
        const auto& recorded = m_Device.GetChunks().at(chunk);
        std::vector<GUIVertex> vertices(recorded.vertices.size() / sizeof(GUIVertex));
        std::memcpy(vertices.data(), recorded.vertices.data(), vertices.size() * sizeof(GUIVertex));
        return vertices;
    }
    size_t Draws(size_t chunk) const { return m_Device.GetChunks().at(chunk).draws.size(); }

    CapturedLog log;

private:
    bool m_OwnsContext = false;
};
