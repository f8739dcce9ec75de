/*
 * A component that shows a text through the MeshRenderer on its game object. Its setters store a
 * changed value and call ApplyToMesh, which fetches a laid-out mesh from the shared cache and
 * copies it, scaled and flipped, into a mesh this component owns. SetupMeshRenderer connects that
 * mesh to the renderer and fills in a missing font material. It runs on activation after loading
 * and again on the component-added message, so the renderer may arrive later than the text.
 */
#include "Runtime/TextRendering/TextMesh.h"

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Math/Geometry/AABBUtility.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Core/Strings/UTF16String.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Renderers/MeshRenderer.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/TextRendering/DynamicFont.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshCache.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

namespace TextRenderingPrivate
{
namespace
{
constexpr int32_t kTextMeshClassVersion = 3;

// Null when the component has no game object or the object has no MeshRenderer; callers must
// check.
MeshRenderer* RendererOf(const TextMesh& text)
{
    return text.GetGameObjectPtr() != nullptr ? text.GetGameObject().QueryComponent<MeshRenderer>() : nullptr;
}
} // namespace

TextMesh::TextMesh(MemoryLabel label) : Kestu::Component(label), m_Text(label) {}

TextMesh::~TextMesh() = default;

void TextMesh::MainThreadCleanup()
{
    if (m_Mesh != nullptr)
    {
        // The member is cleared before the mesh is destroyed, so it never points to a dead object.
        Mesh* mesh = m_Mesh;
        m_Mesh = nullptr;
        Object::DestroyObjectImmediately(mesh);
    }
    Super::MainThreadCleanup();
}

void TextMesh::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // An inactive component builds nothing here. The setters do not check for this and update the
    // mesh either way.
    if (IsActive())
    {
        SetupMeshRenderer();
        ApplyToMesh();
    }
}

// Sets only these layout fields and does not rebuild the mesh; ApplyToMesh has to run for them to
// show.
void TextMesh::Reset()
{
    Super::Reset();
    m_OffsetZ = 0.0f;
    m_Alignment = 0;
    m_Anchor = 0;
    m_CharacterSize = 1.0f;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
}

void TextMesh::SetText(const core::string& text)
{
    // An equal value returns early, which saves a cache lookup and a mesh copy.
    if (m_Text == text)
        return;
    m_Text.assign(text.data(), text.size());
    ApplyToMesh();
}

void TextMesh::SetFontSize(int32_t size)
{
    if (m_FontSize == size)
        return;
    m_FontSize = size;
    ApplyToMesh();
}

void TextMesh::SetColor(ColorRGBA32 color)
{
    if (m_Color == color)
        return;
    m_Color = color;
    ApplyToMesh();
}

TextRendering::Font* TextMesh::GetFont() const
{
    // An unset or unresolved font reference falls back to the built-in font. m_Font itself stays
    // unchanged, so the fallback is not serialized.
    if (TextRendering::Font* font = m_Font.Get())
        return font;
    return TextRendering::GetBuiltinFont();
}

Mesh* TextMesh::GetMesh()
{
    // Created on first use and then kept: later updates refill the same mesh, so its instance ID
    // stays the same for the renderer.
    if (m_Mesh == nullptr)
        m_Mesh = TextRendering::CreateTextMesh();
    return m_Mesh;
}

void TextMesh::ApplyToMesh()
{
    Mesh* mesh = GetMesh();
    TextRendering::Font* font = GetFont();
    if (mesh == nullptr || font == nullptr)
        return;
    const UTF16String text(m_Text.c_str(), kMemTempAlloc);
    // The entry belongs to the cache, which releases unused ones after some frames. It is
    // therefore only read here, and its pointer is not stored.
    CachedTextMesh* entry = GetCachedTextMesh(text.GetText(), text.GetLength(), font, m_Anchor, m_Alignment, m_RichText, false, m_Color,
                                              m_FontSize, 0.0f, m_TabSize, m_LineSpacing, 1.0f, m_FontStyle);
    if (entry == nullptr || entry->mesh == nullptr)
        return;

    // The layout's y runs down; the mesh's runs up, anchored at the origin.
    const float w = entry->textRect.width;
    const float h = entry->textRect.height;
    const Vector2f offset = entry->GetTextOffset(Rectf(0, 0, -w, 2 * h));
    float x = offset.x;
    // Moves the origin by the alignment: with a width of 40, alignment 1 adds 20 and alignment 2
    // adds 40. Other values leave x as it is.
    if (m_Alignment == 1)
        x += w / 2;
    else if (m_Alignment == 2)
        x += w;
    const float s = font->GetImpl().m_PixelScale * m_CharacterSize;
    Matrix4x4f matrix;
    // The matrix scales first and translates afterwards, so the offset has to be multiplied by s
    // here, while m_OffsetZ is used unscaled. The negative y scale does the flip: with s 0.1 and
    // offset.y 5, layout y 10 ends at -1 + 0.5 = -0.5.
    matrix.SetTRS(Vector3f(x * s, offset.y * s, m_OffsetZ), Quaternionf::identity, Vector3f(s, -s, s));
    // Copies into the component's own mesh because other texts may share the cached one.
    mesh->CopyTransformed(*entry->mesh, matrix);
    AABB bounds;
    // The bounds go through the same matrix as the vertices; bounds left from an earlier text
    // would not match the new geometry.
    TransformAABB(entry->mesh->GetLocalAABB(), matrix, bounds);
    mesh->SetLocalAABB(bounds);
    // Without a renderer the mesh is still up to date, and SetupMeshRenderer can assign it later.
    if (MeshRenderer* renderer = RendererOf(*this))
        renderer->SetMesh(mesh->GetInstanceID());
}

void TextMesh::SetupMeshRenderer()
{
    if (!IsActive())
        return;
    MeshRenderer* renderer = RendererOf(*this);
    if (renderer == nullptr)
        return;
    renderer->SetMesh(GetMesh() != nullptr ? GetMesh()->GetInstanceID() : kInstanceIDNone);
    // Only an existing slot 0 whose material does not resolve is filled, so a material already
    // chosen is kept.
    if (renderer->GetMaterialCount() >= 1 && PPtr<Material>(renderer->GetMaterialInstanceID(0)).Get() == nullptr)
    {
        if (TextRendering::Font* font = GetFont())
            renderer->SetMaterial(0, font->m_DefaultMaterial.GetInstanceID());
    }
}

void TextMesh::InitializeClass()
{
    // The cast relies on the callback being registered for the TextMesh type.
    GetMessageHandler().RegisterMessageCallback(
        &NativeType::TextMesh, GameObjectMessages::kOnDidAddComponent,
        [](Object* receiver, int, MessageData&) { static_cast<TextMesh*>(receiver)->SetupMeshRenderer(); }, &NativeType::Component);
}

// The order of the calls is the order of the fields in the serialized data, and the strings are
// their stored names. The mesh is left out because AwakeAfterLoad rebuilds it from these fields.
template <class TransferFunction>
void TextMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kTextMeshClassVersion);
    transfer.Transfer(m_Text, "m_Text");
    transfer.Transfer(m_OffsetZ, "m_OffsetZ");
    transfer.Transfer(m_CharacterSize, "m_CharacterSize");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_RichText, "m_RichText");
    // Pads after the bool so that the fields behind it start on an aligned offset.
    transfer.Align();
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Color, "m_Color");
}

KESTU_IMPLEMENT_TRANSFER(TextMesh)
} // namespace TextRenderingPrivate

// Hands InitializeClass over as the init callback, through which the message handler above gets
// registered.
KESTU_REGISTER_NATIVE_CLASS_AS(TextRenderingPrivate::TextMesh, TextMesh, {.initCallback = &TextRenderingPrivate::TextMesh::InitializeClass});
