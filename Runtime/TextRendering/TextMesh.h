#pragma once
#include <cstdint>

#include "Runtime/Core/GameObjects/Component.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Strings/String.h"

class Mesh;
namespace TextRendering { class Font; }

namespace TextRenderingPrivate
{
// Shows a string as a mesh in the 3D scene: a private Mesh filled from the
// cached layout, scaled and anchored in the object's local space (y up),
// handed to the game object's MeshRenderer with the font's material when the
// renderer has none. Regenerated when its text, size or colour changes, on
// load and whenever glyph atlases change. Main thread.
class TextMesh : public Kestu::Component
{
    KESTU_DECLARE_OBJECT_CLASS(TextMesh, Kestu::Component, &::NativeType::TextMesh)
    KESTU_DECLARE_TRANSFER()

public:
    explicit TextMesh(MemoryLabel label);
    ~TextMesh() override;

    void MainThreadCleanup() override;
    void AwakeAfterLoad(int mode) override;
    void Reset() override;

    // Each regenerates only when the value changes.
    void SetText(const core::string& text);
    void SetFontSize(int32_t size);
    void SetColor(ColorRGBA32 color);
    const core::string& GetText() const { return m_Text; }
    int32_t GetFontSize() const { return m_FontSize; }
    ColorRGBA32 GetColor() const { return m_Color; }

    // The font, else the built-in one.
    TextRendering::Font* GetFont() const;
    // The private mesh, made on first use.
    Mesh* GetMesh();
    Mesh* GetMeshIfMade() const { return m_Mesh; }
    void ApplyToMesh();
    void SetupMeshRenderer();

    static void InitializeClass();

    core::string m_Text;
    PPtr<TextRendering::Font> m_Font;
    float m_OffsetZ = 0.0f;
    int16_t m_Alignment = 0;
    int16_t m_Anchor = 0;
    float m_CharacterSize = 1.0f;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    ColorRGBA32 m_Color = ColorRGBA32(255, 255, 255, 255);
    bool m_RichText = true;

private:
    Mesh* m_Mesh = nullptr;
};
} // namespace TextRenderingPrivate
