// The GI runtime's light synchronisation: the lights that feed realtime GI,
// each named by a signature over what the kit sees of it, sent only when the
// set's signature changed.
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Hash/SpookyHash.h"
#include "Runtime/GfxDevice/Formats/TextureDecodeValues.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"

namespace
{
constexpr float kTwoPi = 6.28318530717958647692f;

// A running 128-bit hash in which each Add is seeded with the result so far, so the order of the
// calls is part of the value. The halves are public because UpdateLights starts a chain from a
// finished signature.
class Chain
{
public:
    template <class T>
    void Add(const T& value)
    {
        // Hashes the raw bytes of the value, so a type with padding or pointers would make equal
        // values differ.
        SpookyHash::Hash128(&value, sizeof(T), &m_H1, &m_H2);
    }
    Hash128 Result() const
    {
        Hash128 hash;
        std::memcpy(hash.bytes, &m_H1, 8);
        std::memcpy(hash.bytes + 8, &m_H2, 8);
        return hash;
    }
    uint64_t m_H1 = 0, m_H2 = 0;
};

// Keeps three decimals: 0.1234 becomes 123.9 and is cut to 123, so tiny changes mostly leave the
// result alone.
int32_t Quantise(float value) { return static_cast<int32_t>(value * 1000.0f + 0.5f); }

// Area lights read as baked only, 0 as the default flags; the upper half
// carries the GI bits (0x10000 realtime GI).
int32_t NormalisedLightmappingFlags(const LightDataFields& data) { return GetEffectiveLightmappingFlags(data.type, data.lightmappingFlags); }

bool IsGILight(Light& light, int32_t mask)
{
    const GameObject* gameObject = light.GetGameObjectPtr();
    if (gameObject == nullptr || gameObject->IsBeingDestroyed() || !light.GetEnabled() || !light.IsActive())
        return false;
    const LightDataFields& data = light.GetLightData();
    // A mask of 0 turns every light away, which is how switching realtime lightmaps off empties
    // the set.
    return data.intensity > 0 && (NormalisedLightmappingFlags(data) & mask) != 0;
}

ColorRGBAf GIColour(const LightDataFields& data, bool linearIntensity)
{
    const float m = data.indirectMultiplier;
    if (linearIntensity)
        return ColorRGBAf(data.linearColor.r * m, data.linearColor.g * m, data.linearColor.b * m, data.linearColor.a * m);
    // Here the intensity is applied before the curve: intensity 2, multiplier 1 and a channel of
    // 0.25 give the curve of 0.5. The linear branch above does not read data.intensity, and alpha
    // is scaled without a curve in both.
    const float scale = data.intensity * m;
    return ColorRGBAf(GammaToLinearSpace(scale * data.color.r), GammaToLinearSpace(scale * data.color.g), GammaToLinearSpace(scale * data.color.b),
                      scale * data.color.a);
}
} // namespace

// Every value that changes what SendLight passes on belongs in this chain, since a light whose
// signature stays the same is not sent again.
Hash128 EnlightenRuntimeManager::ComputeLightSignature(const LightDataFields& data)
{
    Chain chain;
    chain.Add(data.type);
    Matrix4x4f worldToLight = data.worldToLight;
    if (data.type == kLightDirectional)
    {
        // Clears the translation of the matrix, so moving a directional light without turning it
        // does not count as a change.
        worldToLight[12] = worldToLight[13] = worldToLight[14] = 0.0f;
        worldToLight[15] = 1.0f;
    }
    int32_t quantised[16];
    for (int i = 0; i < 16; ++i)
        quantised[i] = Quantise(worldToLight[i]);
    Chain matrix;
    matrix.Add(quantised);
    chain.Add(matrix.Result().bytes);
    chain.Add(data.type == kLightArea ? data.areaRange : data.range);
    chain.Add(data.spotAngle);
    chain.Add(data.color);
    chain.Add(data.intensity);
    chain.Add(data.indirectMultiplier);
    chain.Add(data.shadowType);
    chain.Add(data.colorTemperature);
    // These switches alter how the colour is worked out, so flipping one has to give the lights
    // new signatures even though their own data is the same.
    const LightGraphicsFlags flags = GetLightGraphicsFlags();
    chain.Add(static_cast<uint8_t>(flags.linearIntensity));
    chain.Add(static_cast<uint8_t>(flags.colorTemperature));
    // Constant input, but still part of the hash: removing one of these or changing its width
    // would change every signature.
    chain.Add(int32_t(0));
    chain.Add(int32_t(0));
    chain.Add(int64_t(0));
    return chain.Result();
}

// Builds the wanted set from scratch, compares it with the last one and sends only the difference.
// A changed light has a new signature, so it appears as one removal and one addition.
void EnlightenRuntimeManager::UpdateLights()
{
    GILightSet next;
    if (LightManager* manager = GetLightManagerPtr())
    {
        // Either 0x10000, the realtime GI bit, or 0, in which case no light qualifies and all
        // current ones are removed.
        const int32_t mask = (m_Settings.enableRealtimeLightmaps ? 1 : 0) << 16;
        List<Light>& lights = manager->GetLights();
        for (ListNode<Light>* node = lights.front(); node != nullptr && node != lights.head(); node = node->m_Next)
        {
            Light& light = *node->GetData();
            if (!IsGILight(light, mask))
                continue;
            Chain chain;
            Hash128 signature = ComputeLightSignature(light.GetLightData());
            // Continues from the light's signature and mixes in its lightmapping flags, so a
            // change of flags alone also renames the light.
            std::memcpy(&chain.m_H1, signature.bytes, 8);
            std::memcpy(&chain.m_H2, signature.bytes + 8, 8);
            chain.Add(NormalisedLightmappingFlags(light.GetLightData()));
            next.Add({chain.Result(), light.GetInstanceID()});
        }
    }
    if (next.GetContentSignature() == m_LightSet.GetContentSignature())
        return;

    // Both sets are sorted by signature: one walk finds the removed and added entries.
    const std::vector<GILightEntry>& current = m_LightSet.Entries();
    const std::vector<GILightEntry>& wanted = next.Entries();
    Hash128Less less;
    std::vector<size_t> removed;
    std::vector<GILightEntry> added;
    size_t i = 0, j = 0;
    while (i < current.size() || j < wanted.size())
    {
        // With current {A, C} and wanted {B, C}, A is smaller than B and is removed, B is smaller
        // than C and is added, and C matches and advances both sides. A side that has run out
        // leaves the rest to the other.
        if (j == wanted.size() || (i < current.size() && less(current[i].signature, wanted[j].signature)))
            removed.push_back(i++);
        else if (i == current.size() || less(wanted[j].signature, current[i].signature))
            added.push_back(wanted[j++]);
        else
            ++i, ++j;
    }
    // Must run before RemoveAt: the positions index current, which refers to the entries of
    // m_LightSet itself.
    for (size_t position : removed)
        if (m_UpdateManager)
            m_UpdateManager->EnqueueRemoveLight(ToKitId(current[position].signature));
    m_LightSet.RemoveAt(removed);
    for (const GILightEntry& entry : added)
    {
        // Recorded before the light is looked up, so the set matches the wanted one even when the
        // object is gone or has nothing to send.
        m_LightSet.Add(entry);
        Light* light = dynamic_cast<Light*>(Object::IDToPointer(InstanceID(entry.instanceID)));
        if (light == nullptr)
            continue;
        light->EnsureUpToDate();
        SendLight(light->GetLightData(), entry.signature);
    }
}

void EnlightenRuntimeManager::SendLight(const LightDataFields& data, const Hash128& signature)
{
    // A light with a zero multiplier or of the area type is not sent, though UpdateLights keeps
    // its entry and so does not take it up again until its signature changes.
    if (!m_UpdateManager || data.indirectMultiplier == 0.0f || data.type == kLightArea)
        return;
    const ColorRGBAf colour = GIColour(data, GetLightGraphicsFlags().linearIntensity);
    Enlighten::InputLight input;
    input.colour[0] = colour.r;
    input.colour[1] = colour.g;
    input.colour[2] = colour.b;
    input.intensity = 1.0f; // the intensity is in the colour
    const Vector3f position = data.GetPosition(), forward = data.GetForward();
    const float travel[3] = {forward.x, forward.y, forward.z};
    std::copy(travel, travel + 3, input.direction);
    input.position[0] = position.x;
    input.position[1] = position.y;
    input.position[2] = position.z;
    input.range = data.range;
    // The light's own falloff table wins and the shared one stands in when it has none; either
    // must hold kLightFalloffTableSize floats.
    const float* table = data.falloffTable.GetTableData();
    if (table == nullptr)
        table = GetLightFalloffTable()->GetData();
    std::copy(table, table + kLightFalloffTableSize, input.falloff);
    switch (data.type)
    {
        case kLightSpot:
        {
            input.type = Enlighten::kSpotLight;
            // Half the cone in radians; the outer and inner angles below are full angles. For a 60
            // degree spot this is 0.524, the outer angle is 1.047, and the inner is 2 *
            // atan(0.71875 * 0.577), about 0.787 or 45 degrees.
            const double halfAngle = data.spotAngle * 0.5 / 360.0 * 2.0 * 3.14159265358979323846;
            input.outerAngle = data.spotAngle / 360.0f * kTwoPi;
            input.innerAngle = static_cast<float>(2.0 * std::atan(0.71875 * std::tan(halfAngle)));
            break;
        }
        case kLightPoint:
            input.type = Enlighten::kPointLight;
            break;
        case kLightDirectional:
            input.type = Enlighten::kDirectionalLight;
            break;
        // Any other type leaves before the enqueue, so a half-filled input never reaches the kit.
        default:
            return;
    }
    // The signature doubles as the kit's id for the light, and UpdateLights removes it later
    // through the same conversion.
    m_UpdateManager->EnqueueAddLight(ToKitId(signature), input);
}
