#pragma once
#include <cstdint>

#include "Runtime/Core/Objects/Object.h"
#include "Runtime/TextRendering/Font.h"

// A static font made in code whose printable ASCII glyphs all advance by
// kFixedAdvance font units and stand size units high on the baseline, so a
// layout's positions and sizes follow from the text's length alone; under
// the instance ID when one is given. The caller owns it.
inline constexpr float kFixedAdvance = 10.0f;

inline TextRendering::Font& MakeFixedAdvanceFont(int32_t size, InstanceID id = kInstanceIDNone)
{
    auto* font = static_cast<TextRendering::Font*>(
        Object::CreateFromType(TextRendering::Font::GetTypeRecordStatic(), id, kMemBaseObject, kCreateObjectDefault));
    font->Reset();
    font->SetName("Fixed");
    font->m_FontSize = size;
    font->m_LineSpacing = static_cast<float>(size);
    // A static font's line box comes from its stored metrics alone (there
    // is no face to measure): one line is size units high.
    font->GetImpl().m_Ascent = static_cast<float>(size);
    font->GetImpl().m_Descent = 0.0f;
    for (uint32_t code = 32; code < 127; ++code)
    {
        TextRendering::CharacterInfo glyph;
        glyph.index = code;
        glyph.vert = Rectf(0, static_cast<float>(size), kFixedAdvance, -static_cast<float>(size));
        glyph.uv = Rectf(0, 0, 1, 1);
        glyph.advance = kFixedAdvance;
        font->GetImpl().m_CharacterRects.push_back(glyph);
    }
    font->AwakeAfterLoad(1);
    return *font;
}
