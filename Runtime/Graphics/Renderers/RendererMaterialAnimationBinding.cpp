/*
 * Lets float curves read and write a renderer's shader properties. GenerateBinding packs a path
 * into name hash, component and kind bits, and ResolveBoundAttribute then swaps the hash for a
 * name id. GetFloatValue and SetFloatValue take the low bits as that id, so they need the
 * attribute in its resolved form. Reads and writes meet in the renderer's own property sheet;
 * materials are consulted for reads alone.
 */
#include "Runtime/Graphics/Renderers/RendererMaterialAnimationBinding.h"

#include <cstring>
#include <string>

#include "Runtime/Camera/Scene/SceneLimits.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/Core/Objects/IEnlighten.h"
#include "Runtime/Graphics/Renderers/Renderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
constexpr const char kMaterialPrefix[] = "material.";
// Above it a renderer has no real-time lightmap.
constexpr uint16_t kLastRealtimeLightmapIndex = kLightmapIndexRealtimeOnly - 1;

// Registered in place: the name table may keep the id's address.
FastPropertyName EmissionColorName()
{
    static FastPropertyName name;
    // The static's initialiser runs Init on the first call only; later calls just copy the
    // finished id.
    static const bool registered = (name.Init("_EmissionColor"), true);
    (void)registered;
    return name;
}

// The values equal bits 31-30 of the attribute, so Decode gets the kind with a plain shift:
// kColorBit alone gives 1, kFloatBit alone gives 2.
enum MaterialBindingKind
{
    kBindVectorComponent = 0,
    kBindColorComponent = 1,
    kBindFloat = 2,
    kBindNone = 3,
};

struct DecodedAttribute
{
    FastPropertyName name;
    int kind;
    int component;
};

DecodedAttribute Decode(uint32_t attribute)
{
    // For example 0x60000005 decodes to name id 5, kind 1 (colour) and component 2, the blue
    // channel.
    return {FastPropertyName(static_cast<int32_t>(attribute & RendererMaterialAnimationBinding::kNameMask)), static_cast<int>(attribute >> 30),
            static_cast<int>((attribute >> RendererMaterialAnimationBinding::kComponentShift) & 3u)};
}

// Bits 28-30 of a component letter; false for any other character.
bool ComponentBits(char letter, uint32_t& bits)
{
    static constexpr char kVector[] = "xyzw";
    static constexpr char kColor[] = "rgba";
    for (uint32_t i = 0; i < 4; ++i)
    {
        // The position in the letter table is the component number: 'z' gives 0x20000000, while
        // 'b' adds the colour bit and gives 0x60000000.
        if (letter == kVector[i])
        {
            bits = i << RendererMaterialAnimationBinding::kComponentShift;
            return true;
        }
        if (letter == kColor[i])
        {
            bits = (i << RendererMaterialAnimationBinding::kComponentShift) | RendererMaterialAnimationBinding::kColorBit;
            return true;
        }
    }
    return false;
}

uint32_t RegisterAndHash(const std::string& name)
{
    // The name is registered here because ResolveBoundAttribute later has just the hash to look it
    // up by.
    FastPropertyName::FromName(name.c_str());
    return ComputePropertyNameHash(name.c_str());
}
} // namespace

bool RendererMaterialAnimationBinding::GenerateBinding(const char* propertyPath, uint32_t requestFlags, uint32_t& attribute) const
{
    if ((requestFlags & 1u) != 0 || propertyPath == nullptr || std::strncmp(propertyPath, kMaterialPrefix, sizeof(kMaterialPrefix) - 1) != 0)
        return false;
    const char* path = propertyPath + sizeof(kMaterialPrefix) - 1;
    const char* dot = std::strchr(path, '.');
    if (dot == nullptr)
    {
        if (*path == '\0')
            return false;
        attribute = kFloatBit | RegisterAndHash(path);
        return true;
    }
    // A dot straight after the prefix leaves an empty property name.
    if (dot == path)
        return false;
    const uint32_t hash = RegisterAndHash(std::string(path, dot));
    uint32_t component = 0;
    // Exactly one character may follow the dot, and testing dot[1] first keeps dot[2] inside the
    // string. "material._Color.g" yields the hash with 0x50000000 added; "material._Color.rg" is
    // refused.
    if (dot[1] == '\0' || dot[2] != '\0' || !ComponentBits(dot[1], component))
        return false;
    attribute = hash | component;
    return true;
}

const TypeRecord* RendererMaterialAnimationBinding::ResolveBoundValue(Object&, uint32_t, bool isReferenceCurve) const
{
    return isReferenceCurve ? nullptr : &NativeType::Float;
}

uint32_t RendererMaterialAnimationBinding::ResolveBoundAttribute(Object&, uint32_t attribute) const
{
    FastPropertyName id;
    FindPropertyNameByHash(id, attribute & kNameMask);
    const uint32_t bits = id.IsValid() ? static_cast<uint32_t>(id.index) & kNameMask : kNameMask;
    return bits | (attribute & ~kNameMask);
}

float RendererMaterialAnimationBinding::GetFloatValue(const AnimationBoundProperty& bound) const
{
    const DecodedAttribute a = Decode(bound.attribute);
    Renderer& renderer = *static_cast<Renderer*>(bound.targetObject);
    const bool vector = a.kind == kBindVectorComponent || a.kind == kBindColorComponent;
    // A property missing from the sheet falls through to the materials, so a curve can read a
    // starting value before anything has been written.
    if (const ShaderPropertySheet* sheet = renderer.GetCustomProperties(); sheet != nullptr && a.kind != kBindNone)
    {
        const int32_t index = sheet->FindPropertyIndex(a.name, vector ? PropertyKind::Vector : PropertyKind::Float);
        if (index >= 0)
            return vector ? sheet->GetVector(index)[a.component] : sheet->GetFloat(index);
    }
    for (int32_t i = 0; i < renderer.GetMaterialCount(); ++i)
    {
        Material* material = renderer.GetMaterials()[static_cast<size_t>(i)];
        // Empty slots are passed over. The first material with the property decides the result,
        // even when later ones hold another value.
        if (material == nullptr || !material->HasProperty(a.name))
            continue;
        if (vector)
            return material->GetVector(a.name)[a.component];
        if (a.kind == kBindFloat)
            return material->GetFloat(a.name);
    }
    return 0.0f;
}

void RendererMaterialAnimationBinding::SetFloatValue(const AnimationBoundProperty& bound, float value) const
{
    const DecodedAttribute a = Decode(bound.attribute);
    Renderer& renderer = *static_cast<Renderer*>(bound.targetObject);
    // The sheet may be shared until this call, so the write must go through the reference it
    // returns.
    ShaderPropertySheet& sheet = renderer.GetWritableCustomProperties();
    const Vector4f unset(0.0f, 0.0f, 0.0f, 0.0f);
    switch (a.kind)
    {
        case kBindVectorComponent: sheet.SetVectorComponent(a.name, a.component, unset, 0, value); break;
        case kBindColorComponent: sheet.SetVectorComponent(a.name, a.component, unset, 1, value); break;
        case kBindFloat: sheet.SetFloat(a.name, 0, value); break;
        default: break;
    }
    // Has to come after the write, since the hash must describe the sheet's new contents.
    sheet.ComputeHash();
    // The emission colour's last channel written (the curves of a colour
    // write r, g, b in that order) tells the real-time GI of the new colour.
    if (a.component == 2 && a.name == EmissionColorName() && renderer.m_LightmapIndexDynamic <= kLastRealtimeLightmapIndex)
    {
        IEnlighten* gi = GetIEnlighten();
        const int32_t index = gi != nullptr ? sheet.FindPropertyIndex(a.name, PropertyKind::Vector) : -1;
        if (index >= 0)
        {
            // The whole colour is read back from the sheet, so channels written by earlier calls
            // go along with the one just set.
            const Vector4f colour = sheet.GetVector(index);
            const float rgba[4] = {colour.x, colour.y, colour.z, colour.w};
            gi->SetRendererEmission(&renderer, rgba);
        }
    }
}
