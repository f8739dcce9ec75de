/*
 * Converts between a material's saved values and the sheet its shader renders with. ApplyToSheet
 * pushes saved values into properties the sheet already has, and AddMissingFromSheet pulls in the
 * names the set lacks, so running the second and then the first gives a complete set and a
 * matching sheet. Existing entries win in both merge methods. The GetSorted methods flatten the
 * id-ordered maps into records in text order for writing.
 */
#include "Runtime/Shaders/KestuPropertySheet.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// Names within one map are distinct, so the order is total.
template <class Record>
void SortRecordsByNameText(dynamic_array<Record>& records)
{
    // strcmp compares bytes, so "_Color" comes before "_MainTex" and an upper-case letter before a
    // lower-case one.
    std::sort(records.begin(), records.end(),
              [](const Record& a, const Record& b) { return std::strcmp(a.name.GetName(), b.name.GetName()) < 0; });
}

// The "_ST" companion of the texture at the index, or (1, 1, 0, 0) without one.
Vector4f TextureScaleOffsetOf(const ShaderPropertySheet& sheet, int32_t textureIndex)
{
    // For a texture property the value offset is an index into the texture values, not a byte
    // position.
    const TexturePropertyValue& texture = sheet.GetTextureValueAt(static_cast<int32_t>(sheet.GetValueOffset(textureIndex)));
    if (texture.scaleOffsetIndex < 0)
        return Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    // The companion index counts from the first vector: with vectors beginning at 12, a stored 3
    // means property 15.
    const int32_t index = sheet.GetKindBegin(PropertyKind::Vector) + texture.scaleOffsetIndex;
    Vector4f value;
    // A raw copy takes the four floats as they stand, without going through GetVector.
    std::memcpy(&value, sheet.GetValueData(index), sizeof(value));
    return value;
}
}

void KestuPropertySheet::ApplyToSheet(ShaderPropertySheet& sheet) const
{
    for (const auto& entry : m_Floats)
    {
        // The lookup keeps a saved name the sheet lacks from reaching the setter; the entry itself
        // stays saved.
        if (sheet.FindPropertyIndex(entry.first, PropertyKind::Float) >= 0)
            sheet.SetFloat(entry.first, 0, entry.second);
    }
    for (const auto& entry : m_Colors)
    {
        if (sheet.FindPropertyIndex(entry.first, PropertyKind::Vector) >= 0)
        {
            const ColorRGBAf& c = entry.second;
            sheet.SetVector(entry.first, Vector4f(c.r, c.g, c.b, c.a), 0);
        }
    }
    for (const auto& entry : m_TexEnvs)
    {
        if (sheet.FindPropertyIndex(entry.first, PropertyKind::Texture) >= 0)
            sheet.SetTextureWithScaleOffset(TexturePropertyKey(entry.first), entry.second.m_Texture.Get(), entry.second.m_Scale,
                                            entry.second.m_Offset);
    }
}

bool KestuPropertySheet::AddMissingFromSheet(const ShaderPropertySheet& sheet)
{
    bool added = false;
    // insert leaves an existing entry alone and reports false, so only new names turn the result
    // true.
    for (int32_t i = sheet.GetKindBegin(PropertyKind::Float); i < sheet.GetKindEnd(PropertyKind::Float); ++i)
        added |= m_Floats.insert({sheet.GetName(i), sheet.GetFloat(i)}).second;
    for (int32_t i = sheet.GetKindBegin(PropertyKind::Vector); i < sheet.GetKindEnd(PropertyKind::Vector); ++i)
    {
        // Companions are saved as the scale and offset of their texture below; without this skip
        // they would also be saved as colours.
        if ((sheet.GetDescriptor(i) & ShaderPropertySheet::kCompanionFlag) != 0)
            continue;
        const Vector4f v = sheet.GetVector(i);
        added |= m_Colors.insert({sheet.GetName(i), ColorRGBAf(v.x, v.y, v.z, v.w)}).second;
    }
    for (int32_t i = sheet.GetKindBegin(PropertyKind::Texture); i < sheet.GetKindEnd(PropertyKind::Texture); ++i)
    {
        if (m_TexEnvs.find(sheet.GetName(i)) != m_TexEnvs.end())
            continue;
        const Vector4f st = TextureScaleOffsetOf(sheet, i);
        KestuTexEnv env;
        env.m_Scale = Vector2f(st.x, st.y);
        env.m_Offset = Vector2f(st.z, st.w);
        m_TexEnvs.insert({sheet.GetName(i), env});
        added = true;
    }
    return added;
}

void KestuPropertySheet::AddMissingFrom(const KestuPropertySheet& other)
{
    // An entry already here keeps its value, since insert does not overwrite.
    for (const auto& entry : other.m_Floats)
        m_Floats.insert(entry);
    for (const auto& entry : other.m_Colors)
        m_Colors.insert(entry);
    for (const auto& entry : other.m_TexEnvs)
        m_TexEnvs.insert(entry);
}

void KestuPropertySheet::GetSortedTexEnvs(dynamic_array<KestuTexEnvRecord>& records) const
{
    records.clear();
    records.reserve(m_TexEnvs.size());
    for (const auto& entry : m_TexEnvs)
    {
        const KestuTexEnv& env = entry.second;
        // The texture goes in by instance id, so no texture is dereferenced for sorting.
        records.push_back({entry.first, env.m_Scale.x, env.m_Scale.y, env.m_Offset.x, env.m_Offset.y, env.m_Texture.GetInstanceID()});
    }
    SortRecordsByNameText(records);
}

void KestuPropertySheet::GetSortedFloats(dynamic_array<KestuFloatRecord>& records) const
{
    records.clear();
    records.reserve(m_Floats.size());
    for (const auto& entry : m_Floats)
        records.push_back({entry.first, entry.second});
    SortRecordsByNameText(records);
}

void KestuPropertySheet::GetSortedColors(dynamic_array<KestuColorRecord>& records) const
{
    records.clear();
    records.reserve(m_Colors.size());
    for (const auto& entry : m_Colors)
        records.push_back({entry.first, entry.second});
    SortRecordsByNameText(records);
}
