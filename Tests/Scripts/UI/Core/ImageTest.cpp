/*
 * Builds the canvas scene that image cases draw in and reads back the geometry a graphic
 * generates. MakeTexture and MakeSprite create native assets, Managed turns them into the script
 * objects that the UI calls take, and AddGraphic puts a script component on a new object. The mesh
 * can be read two ways: Populate calls the graphic's builder directly, while WorkMeshVertexCount
 * looks at the shared work mesh that a canvas pass leaves behind. Asset IDs gather in m_Assets
 * until TearDown destroys what they still name.
 */
#include "Tests/Scripts/UI/Core/ImageTest.h"

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/UI/Canvas.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Core/CanvasRebuildRegistry.h"
#include "Scripts/UI/Core/VertexHelper.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;

ImageTest::ImageTest()
{
    SetGfxDevice(&device);
    CanvasRebuildRegistry_get_shared();
    canvasObject = &MakeUIObject("canvas", nullptr);
    canvas = static_cast<::UI::Canvas*>(AddComponent(*canvasObject, ::UI::Canvas::GetTypeRecordStatic()));
}

// A destructor's body runs before the members are destroyed, so the global device pointer is
// cleared while device still exists.
ImageTest::~ImageTest() { SetGfxDevice(nullptr); }

// Sprites go before their textures.
void ImageTest::TearDown()
{
    DestroySharedWorkMesh();
    UICoreTest::TearDown();
    // A sprite needs an existing texture, so its ID sits later in the list and a backward walk
    // reaches it first. IDs are kept instead of pointers because an asset that is already gone
    // then resolves to null and is skipped.
    for (auto it = m_Assets.rbegin(); it != m_Assets.rend(); ++it)
        if (Object* object = Object::IDToPointer(*it))
            Object::DestroyObjectImmediately(object);
    m_Assets.clear();
}

Texture2D& ImageTest::MakeTexture(int width, int height, int wrapMode, ColorRGBA32 (*colorAt)(int x, int y), bool readable)
{
    auto* texture = NewTestObject<Texture2D>();
    texture->Reset();
    texture->SetName("Picture");
    m_Assets.push_back(texture->GetInstanceID());
    EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1));
    if (colorAt != nullptr)
    {
        // Pixels go row by row with x running fastest, so (x, y) lands at y * width + x: in a 4 by
        // 4 texture, (1, 2) is entry 9.
        std::vector<ColorRGBA32> colors;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                colors.push_back(colorAt(x, y));
        texture->SetPixels32(0, colors.data(), static_cast<int32_t>(colors.size()));
    }
    texture->SetWrapMode(wrapMode);
    // Applied after the upload, so a texture that ends up unreadable has still been given its
    // colours.
    texture->SetIsReadable(readable);
    return *texture;
}

Sprite& ImageTest::MakeSprite(Texture2D& texture, const Rectf& rect, const Vector4f& border, float pixelsPerUnit)
{
    auto* sprite = NewTestObject<Sprite>();
    sprite->SetName("Tile");
    m_Assets.push_back(sprite->GetInstanceID());
    sprite->m_Rect = rect;
    sprite->m_Border = border;
    sprite->m_PixelsToUnits = pixelsPerUnit;
    // The render data takes the same rect as the sprite, so nothing is trimmed: a 3-pixel sprite
    // at the origin of a 16-pixel texture spans UVs 0 to 3/16.
    sprite->GetRenderData().texture = PPtr<Texture2D>(texture.GetInstanceID());
    sprite->GetRenderData().textureRect = rect;
    return *sprite;
}

Sprite_t* ImageTest::Managed(Sprite& sprite) { return static_cast<Sprite_t*>(GetOrCreateScriptingWrapper(&sprite)); }
Texture_t* ImageTest::Managed(Texture2D& texture) { return static_cast<Texture_t*>(GetOrCreateScriptingWrapper(&texture)); }

VurdelObject* ImageTest::AddGraphic(VurdelClass* klass, float width, float height, GameObject* parent)
{
    GameObject& gameObject = MakeUIObject("image", parent != nullptr ? parent : canvasObject);
    gameObject.QueryComponent<RectTransform>()->SetSizeDelta(Vector2f(width, height));
    // The renderer is added before the script component, so it is already on the object when the
    // graphic starts.
    AddComponentByName(gameObject, "CanvasRenderer", nullptr);
    auto* behaviour = static_cast<VurdelBehaviour*>(AddComponent(gameObject, &NativeType::VurdelBehaviour, klass));
    return behaviour->GetInstance();
}

RectTransform_t* ImageTest::RectOf(VurdelObject* graphic) { return Graphic_get_cachedRectTransform(static_cast<Graphic_t*>(graphic)); }

Vector2_t ImageTest::ScreenPointOf(VurdelObject* graphic, float x, float y)
{
    RectTransform_t* rect = RectOf(graphic);
    VurdelArray* corners = vurdel::NewArray(vurdel::ClassOf<Vector3_t>(), 4);
    RectTransform_GetWorldCornerPoints(rect, corners);
    const Rect_t local = RectTransform_get_rect(rect);
    const Vector3_t& bottomLeft = vurdel::ArrayAt<Vector3_t>(corners, 0);
    const Vector3_t& topLeft = vurdel::ArrayAt<Vector3_t>(corners, 1);
    const Vector3_t& bottomRight = vurdel::ArrayAt<Vector3_t>(corners, 3);
    // s and t are the point's fractions along the rect's width and height, carried over to the
    // world corners, so a moved, scaled or turned rect works too. In a centred 40 by 40 rect,
    // (-10, 0) gives s = 10/40 = 0.25 and t = 0.5. The rect must not have a zero side.
    const float s = (x - local.x) / local.width, t = (y - local.y) / local.height;
    return Vector2_t{bottomLeft.x + s * (bottomRight.x - bottomLeft.x) + t * (topLeft.x - bottomLeft.x),
                     bottomLeft.y + s * (bottomRight.y - bottomLeft.y) + t * (topLeft.y - bottomLeft.y)};
}

std::vector<ImageTest::Vertex> ImageTest::Populate(VurdelObject* graphic)
{
    VertexHelper_t* helper = VertexHelper_New();
    Graphic_OnPopulateMesh(static_cast<Graphic_t*>(graphic), helper);
    std::vector<Vertex> vertices;
    for (int32_t i = 0; i < VertexHelper_get_vertexCount(helper); ++i)
    {
        const auto& position = *static_cast<const Vector3_t*>(vurdel::ListElementAddress(helper->m_PositionList, i));
        const auto& uv = *static_cast<const Vector2_t*>(vurdel::ListElementAddress(helper->m_Uv0List, i));
        vertices.push_back(Vertex{position.x, position.y, uv.x, uv.y});
    }
    // The vertices are copied out above because the helper's lists must not be read once they are
    // given back.
    VertexHelper_ReleaseLists(helper);
    return vertices;
}

int32_t ImageTest::WorkMeshVertexCount() { return static_cast<int32_t>(vurdel_array_length(Mesh_get_vertices(Graphic_get_sharedWorkMesh()))); }
