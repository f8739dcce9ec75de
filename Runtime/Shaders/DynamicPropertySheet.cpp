/*
 * Queues per-draw shader values as fixed-size records in a byte array and replays them in order
 * into the sheet's ordinary properties when the sheet is applied to a device. Applying merges,
 * hands over and then clears, so the same sheet can be filled again for the next draw.
 */
#include "Runtime/Shaders/DynamicPropertySheet.h"

#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"

void DynamicPropertySheet::AddPending(FastPropertyName name, PropertyKind kind, const float* value)
{
    PendingEntry entry = {name.index, static_cast<int32_t>(kind), {value[0], value[1], value[2], value[3]}};
    const size_t at = m_DynamicData.size();
    // The new bytes may stay uninitialised because the copy below fills the whole record; memcpy
    // also puts no alignment demand on the byte array.
    m_DynamicData.resize_uninitialized(at + sizeof(PendingEntry));
    std::memcpy(m_DynamicData.data() + at, &entry, sizeof(entry));
}

void DynamicPropertySheet::AddPendingFloat(FastPropertyName name, float value)
{
    const float four[4] = {value, 0.0f, 0.0f, 0.0f};
    AddPending(name, PropertyKind::Float, four);
}

void DynamicPropertySheet::AddPendingVector(FastPropertyName name, const Vector4f& value)
{
    const float four[4] = {value.x, value.y, value.z, value.w};
    AddPending(name, PropertyKind::Vector, four);
}

void DynamicPropertySheet::SetVector(FastPropertyName name, const Vector4f& value, uint32_t flags)
{
    // The append bit is used up here; just the colour bit is passed on.
    if ((flags & kDynamicPropertyAppend) != 0)
        AppendVector(name, value, flags & kShaderPropertyColorFlag);
    else
        ShaderPropertySheet::SetVector(name, value, flags & kShaderPropertyColorFlag);
}

// Whole records only: at 24 bytes each, 48 bytes hold two.
int32_t DynamicPropertySheet::GetPendingCount() const { return static_cast<int32_t>(m_DynamicData.size() / sizeof(PendingEntry)); }

void DynamicPropertySheet::MergePending()
{
    const int32_t count = GetPendingCount();
    for (int32_t i = 0; i < count; ++i)
    {
        PendingEntry entry;
        std::memcpy(&entry, m_DynamicData.data() + static_cast<size_t>(i) * sizeof(PendingEntry), sizeof(entry));
        const FastPropertyName name(entry.name);
        // Everything but Float is read as a vector, as the two queueing functions write no other
        // kind.
        if (entry.kind == static_cast<int32_t>(PropertyKind::Float))
            SetFloat(name, 0, entry.value[0]);
        else
            SetVector(name, Vector4f(entry.value[0], entry.value[1], entry.value[2], entry.value[3]), 0);
    }
    m_DynamicData.clear();
}

DynamicPropertySetter::DynamicPropertySetter(GfxDevice& gfxDevice)
    : sheet(kMemTempAlloc), builtins(&gfxDevice.GetBuiltinParamValues()), device(&gfxDevice)
{
}

void ApplyDynamicPropertySheet(GfxDevice& device, DynamicPropertySheet& sheet)
{
    if (!sheet.HasDynamicData() && sheet.GetPropertyCount() == 0)
        return;
    sheet.MergePending();
    device.SetShaderPropertiesCopied(sheet);
    sheet.Clear(true);
}

void DynamicPropertySetter::Apply() { ApplyDynamicPropertySheet(*device, sheet); }
