#pragma once
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Tests/Runtime/Graphics/Textures/TextureTestSupport.h"

// Sprites and textures on the recording device; everything made here is
// destroyed after the test, sprites first.
class SpriteTest : public TextureTestOn<::testing::Test>
{
protected:
    // The sliced and tiled meshes are made in jobs.
    SpriteTest() : m_OwnsJobSystem(GetJobQueue() == nullptr)
    {
        if (m_OwnsJobSystem)
            CreateJobSystem();
    }
    ~SpriteTest() override
    {
        for (Sprite* sprite : m_Sprites)
            Object::DestroyObjectImmediately(sprite);
        if (m_OwnsJobSystem)
            DestroyJobSystem();
    }

    Sprite& NewSprite()
    {
        Sprite* sprite = NewTestObject<Sprite>();
        m_Sprites.push_back(sprite);
        return *sprite;
    }

    // A texture whose device size is width x height.
    Texture2D* NewTexture(int32_t width, int32_t height) { return MakeFilled(width, height, kTexFormatRGBA32, false); }

    // The render data's own mesh: the positions (x, y pairs, z 0) with a UV
    // channel, and the indices.
    static void SetQuad(SpriteRenderData& data, const std::vector<Vector2f>& positions, const std::vector<uint16_t>& indices)
    {
        data.ResizeVertices(static_cast<uint32_t>(positions.size()), kShaderChannelMaskVertex | kShaderChannelMaskTexCoord0);
        data.ResizeIndices(static_cast<uint32_t>(indices.size()));
        SharedMeshData& mesh = *data.GetSharedMeshData();
        for (size_t i = 0; i < positions.size(); ++i)
        {
            const Vector3f position(positions[i].x, positions[i].y, 0.0f);
            std::memcpy(mesh.m_VertexData.GetChannelData(kShaderChannelVertex, static_cast<uint32_t>(i)).pointer, &position, sizeof(position));
        }
        std::memcpy(mesh.GetIndices(), indices.data(), indices.size() * 2);
    }

    static Vector2f UVOf(const SpriteRenderData& data, uint32_t vertex)
    {
        Vector2f uv;
        std::memcpy(&uv, data.GetSharedMeshData()->m_VertexData.GetChannelData(kShaderChannelTexCoord0, vertex).pointer, sizeof(uv));
        return uv;
    }

private:
    std::vector<Sprite*> m_Sprites;
    bool m_OwnsJobSystem;
};
