#pragma once
#include <cstdint>

#include "Runtime/Shaders/ShaderPropertySheet.h"

class GfxDevice;
struct BuiltinShaderParamValues;

// DynamicPropertySheet::SetVector flag: append without looking for the name.
constexpr uint32_t kDynamicPropertyAppend = 1u << 1;

// A sheet with one byte array of per-draw data beside its properties (under
// the temporary-allocation label); HasDynamicData answers whether it holds
// any. The per-draw values of skybox, shadow-caster and meta-pass drawing
// are queued there as pending entries and folded into the sheet's own
// properties just before the sheet goes to the device.
class DynamicPropertySheet : public ShaderPropertySheet
{
public:
    explicit DynamicPropertySheet(MemoryLabel label) : ShaderPropertySheet(label) {}
    bool HasDynamicData() const override { return !m_DynamicData.empty(); }

    dynamic_array<uint8_t>& GetDynamicData() { return m_DynamicData; }
    const dynamic_array<uint8_t>& GetDynamicData() const { return m_DynamicData; }

    // Per-draw vector values: flag bit 0 the value is a colour (stored
    // linear in linear projects; an entry marked as a colour converts later
    // values too), bit 1 append a new entry without looking for the name.
    void SetVector(FastPropertyName name, const Vector4f& value, uint32_t flags);

    // Queue a value; a later entry of the same name wins when merged.
    void AddPendingFloat(FastPropertyName name, float value);
    void AddPendingVector(FastPropertyName name, const Vector4f& value);
    int32_t GetPendingCount() const;
    // Folds the pending entries into the properties and empties the queue,
    // keeping its storage for the next draw.
    void MergePending();

private:
    struct PendingEntry
    {
        int32_t name;
        int32_t kind; // PropertyKind
        float value[4];
    };
    void AddPending(FastPropertyName name, PropertyKind kind, const float* value);

    // Parentheses: a brace list would make a one-element array.
    dynamic_array<uint8_t> m_DynamicData = dynamic_array<uint8_t>(kMemTempAlloc);
};

// Merges the sheet's pending entries, hands it to the device as copied
// properties and clears it (storage kept). Nothing without values. The
// thread that records the draws.
void ApplyDynamicPropertySheet(GfxDevice& device, DynamicPropertySheet& sheet);

// The per-draw record the skybox, shadow casters and the meta pass hold: a
// dynamic sheet and the device (with its built-in block) it is applied to.
// The thread that records the draws.
struct DynamicPropertySetter
{
    explicit DynamicPropertySetter(GfxDevice& device);
    DynamicPropertySetter(const DynamicPropertySetter&) = delete;
    DynamicPropertySetter& operator=(const DynamicPropertySetter&) = delete;

    // Merges the pending entries, hands the sheet to the device as copied
    // properties and clears it (storage kept). Nothing without values.
    void Apply();

    DynamicPropertySheet sheet;
    BuiltinShaderParamValues* builtins;
    GfxDevice* device;
};
