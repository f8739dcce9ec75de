#pragma once
#include <vector>

#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Graphics/Renderers/RendererUpdateManager.h"
#include "Runtime/Graphics/Sprites/SpriteRenderer.h"
#include "Tests/Runtime/Graphics/Sprites/SpriteNodePreparation.h"
#include "Tests/Runtime/Graphics/Sprites/SpriteTestSupport.h"

// Game objects with sprite renderers in the global renderer scene, over
// sprites and textures on the recording device. Game objects go first when
// the test ends, then the sprites.
class SpriteRendererTest : public SpriteTest
{
protected:
    ~SpriteRendererTest() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        {
            if (Object* object = Object::IDToPointer(*it))
                DestroyObjectChecked(object);
        }
        GetRendererScene().ApplyPendingChanges();
        // The recording device goes: the stencil states it made go with it.
        GlobalCallbacks::Get().gfxDeviceEvent.Invoke(1);
    }

    GameObject& MakeObject(const char* name)
    {
        GameObject* gameObject = CreateGameObjectWithComponents(name, {"Transform"});
        m_Objects.push_back(gameObject->GetInstanceID());
        return *gameObject;
    }

    // A renderer added at run time, as a script adds one.
    SpriteRenderer& MakeRenderer(const char* name = "Sprite")
    {
        return *static_cast<SpriteRenderer*>(AddComponent(MakeObject(name), SpriteRenderer::GetTypeRecordStatic()));
    }

    // A w x h pixel sprite at 100 pixels per unit on a 64 x 64 texture,
    // with a quad of its own mesh and its UVs over the whole texture.
    Sprite& NewQuadSprite(float w = 100, float h = 100, const Vector2f& pivot = Vector2f(0.5f, 0.5f))
    {
        Sprite& sprite = NewSprite();
        sprite.m_Rect = Rectf(0, 0, w, h);
        sprite.m_Pivot = pivot;
        sprite.m_Offset = Vector2f((pivot.x - 0.5f) * w, (pivot.y - 0.5f) * h);
        sprite.GetRenderData().texture = NewTexture(64, 64);
        sprite.GetRenderData().textureRect = Rectf(0, 0, 64, 64);
        const float x0 = -pivot.x * w / 100, y0 = -pivot.y * h / 100;
        SetQuad(sprite.GetRenderData(), {{x0, y0}, {x0 + w / 100, y0}, {x0, y0 + h / 100}, {x0 + w / 100, y0 + h / 100}}, {0, 2, 1, 2, 3, 1});
        SubMesh subMesh = {};
        subMesh.indexCount = 6;
        subMesh.vertexCount = 4;
        sprite.GetRenderData().GetSharedMeshData()->m_SubMeshes.push_back(subMesh);
        sprite.AwakeAfterLoad(kAwakeCreated);
        return sprite;
    }

    static Transform& TransformOf(Kestu::Component& component)
    {
        return *static_cast<Transform*>(component.GetGameObject().GetTransformComponent());
    }

    static void UpdateAll() { GetRendererUpdateManagerPtr()->UpdateAll(GetRendererScenePtr()); }

private:
    std::vector<InstanceID> m_Objects;
};
