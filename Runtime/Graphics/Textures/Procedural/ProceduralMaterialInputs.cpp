// Input values of a procedural material, set on the main thread.
#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Graphics/Textures/Procedural/SubstancePackage.h"

namespace
{
// Fits a value to the input's kind, range and value type.
void FitValue(const SubstanceInput& input, float value[4])
{
    // The value is cut to a whole number and looked up: with entries 1, 2 and 3, a 7 becomes 1,
    // the first entry. An enum without entries is treated as a plain number.
    if (input.kind == kSubstanceInputKindEnum && !input.enumValues.empty())
    {
        const int32_t truncated = static_cast<int32_t>(value[0]);
        for (const SubstanceEnumEntry& entry : input.enumValues)
        {
            if (entry.value == truncated)
                return;
        }
        value[0] = static_cast<float>(input.enumValues.front().value);
        return;
    }
    const int32_t count = SubstanceValueComponents(input.valueType);
    const bool integer = IsSubstanceIntValueType(input.valueType);
    const bool clamp = (input.flags & kSubstanceInputClamp) != 0;
    for (int32_t c = 0; c < count; ++c)
    {
        if (integer)
        {
            // Adding a half before the cut rounds 2.6 to 3. The bounds are cut as well, so a
            // maximum of 4.9 limits the value to 4.
            int32_t v = static_cast<int32_t>(value[c] + 0.5f);
            if (clamp)
            {
                v = std::min(v, static_cast<int32_t>(input.maximum));
                v = std::max(v, static_cast<int32_t>(input.minimum));
            }
            value[c] = static_cast<float>(v);
        }
        else if (clamp)
            value[c] = value[c] < input.minimum ? input.minimum : (value[c] > input.maximum ? input.maximum : value[c]);
    }
}
} // namespace

bool ProceduralMaterial::CheckInputsSettable() const
{
    if (IsWorldPlaying() && m_Data.loadingBehavior == kProceduralLoadingBakeAndDiscard)
    {
        WarningStringObject(Format("ProceduralMaterial %s is in 'BakeAndDiscard' mode and its inputs cannot be set.", GetName()), GetInstanceID());
        return false;
    }
    return true;
}

// All names are tried before any label, so a name match wins over an earlier input's label. The
// pointer leads into the inputs vector and lasts only until that vector is resized or replaced.
SubstanceInput* ProceduralMaterial::FindInput(const char* name)
{
    for (SubstanceInput& input : m_Data.inputs)
    {
        if (input.name == name)
            return &input;
    }
    for (SubstanceInput& input : m_Data.inputs)
    {
        if (input.label == name)
            return &input;
    }
    return nullptr;
}

void ProceduralMaterial::SetInputVector(const char* name, const float values[4])
{
    if (!CheckInputsSettable())
        return;
    // An unknown name or a broken material is ignored without a message.
    SubstanceInput* input = FindInput(name);
    if (input != nullptr && !m_Data.Has(kProceduralBroken))
        SetInputValue(*input, values, kInstanceIDNone);
}

// Works on a fitted copy, stores it, then invalidates what depended on the old value. It does not
// check CheckInputsSettable itself; SetInputVector does that first.
void ProceduralMaterial::SetInputValue(SubstanceInput& input, const float values[4], InstanceID texture)
{
    float value[4];
    std::memcpy(value, values, sizeof(value));
    FitValue(input, value);
    bool changed = false;
    if (input.kind == kSubstanceInputKindTexture)
    {
        // A texture counts as changed even if the ID is the same, and the float values are not
        // used.
        input.texture = texture;
        changed = true;
    }
    else
    {
        const int32_t count = SubstanceValueComponents(input.valueType);
        // Compares bytes of the used components only, so 0.0 and -0.0 count as different.
        changed = std::memcmp(input.value, value, sizeof(float) * static_cast<size_t>(count)) != 0;
        if (changed)
            std::memcpy(input.value, value, sizeof(float) * static_cast<size_t>(count));
    }
    if (changed)
    {
        input.flags |= kSubstanceInputValueChanged;
        if (IsCachedLoadingBehavior(m_Data.loadingBehavior))
        {
            // From here on ReadCachedOutputs and WriteCachedOutputs return early for this
            // material, so its cache files are neither used for nor overwritten by the changed
            // values.
            m_Data.Set(kProceduralInputsChangedInCacheMode);
            m_Data.MarkInputsDirty();
            m_Data.Set(kProceduralRegenerateAll);
        }
    }
    if (m_Data.Has(kProceduralConstantsLinked) && input.IsLinkableConstant())
    {
        m_Data.Clear(kProceduralConstantsLinked);
        // The archive stays attached so that the next request links anew.
        SubstanceArchiveData* archive = m_Data.archiveData;
        // ResetPackage drops the material's reference, which may be the last one. This extra
        // reference keeps the archive alive until SetArchiveData has taken its own.
        if (archive != nullptr)
            archive->Retain();
        ResetPackage();
        m_Data.SetArchiveData(archive);
        if (archive != nullptr)
            archive->Release();
    }
}

void ProceduralMaterial::UpdateTime(float time)
{
    if (m_AnimationInterval < 1)
        return;
    // The interval is in milliseconds: with 40 and a last time of 1.0, the next update comes after
    // 1.04. A time that runs backwards updates at once, or a restarted clock would stall the
    // animation.
    if (!(time < m_LastAnimationTime || time > m_LastAnimationTime + static_cast<float>(m_AnimationInterval) / 1000.0f))
        return;
    m_LastAnimationTime = time;
    const float values[4] = {time, 0, 0, 0};
    SetInputVector("$time", values);
    RebuildTextures();
}
