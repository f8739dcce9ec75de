#pragma once
#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Sprites.h"
#include "Scripts/UI/Core/Graphic.h"
#include "Tests/Scripts/UI/Core/UICoreTest.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

class GameObject;
class Sprite;
class Texture2D;
namespace UI
{
class Canvas;
}

// Images on a screen-space canvas (100 reference pixels per unit) over real
// textures and sprites on the recording device; all of them go with the case.
class ImageTest : public UICoreTest
{
protected:
    ImageTest();
    ~ImageTest() override;
    void TearDown() override;

    // A texture whose pixel (x, y) is colorAt(x, y), with the wrap mode
    // (0 repeat, 1 clamp).
    Texture2D& MakeTexture(int width, int height, int wrapMode, ColorRGBA32 (*colorAt)(int x, int y) = nullptr, bool readable = true);
    // A sprite of the texture's rect (in pixels, stored whole), with its
    // nine-slice border (left, bottom, right, top) and pixels per unit.
    Sprite& MakeSprite(Texture2D& texture, const Rectf& rect, const Vector4f& border = Vector4f(0, 0, 0, 0), float pixelsPerUnit = 100.0f);
    static KestuEngine::Sprite_t* Managed(Sprite& sprite);
    static KestuEngine::Texture_t* Managed(Texture2D& texture);

    // A graphic of the class, width by height units with its pivot at its
    // centre, under the parent (the canvas when none).
    VurdelObject* AddGraphic(VurdelClass* klass, float width, float height, GameObject* parent = nullptr);
    static KestuEngine::RectTransform_t* RectOf(VurdelObject* graphic);
    // The screen point over the graphic's local point (x, y), as an overlay
    // canvas sees it: straight along z.
    static KestuEngine::Vector2_t ScreenPointOf(VurdelObject* graphic, float x, float y);

    struct Vertex
    {
        float x, y, u, v;
    };
    // What the graphic's OnPopulateMesh gives, vertex by vertex.
    static std::vector<Vertex> Populate(VurdelObject* graphic);
    // The canvas update; the work mesh then holds the last rebuilt graphic's mesh.
    static void RunPass() { KestuEngine::Canvas_ForceUpdateCanvases(); }
    static int32_t WorkMeshVertexCount();

    RecordingGfxDevice device;
    GameObject* canvasObject = nullptr;
    ::UI::Canvas* canvas = nullptr;

private:
    std::vector<InstanceID> m_Assets;
};
