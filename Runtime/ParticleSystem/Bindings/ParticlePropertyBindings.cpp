#include "Runtime/ParticleSystem/Bindings/ParticlePropertyBindings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Math/FiniteValues.h"
#include "Runtime/Core/Utilities/CRC32.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"

namespace
{
const ParticlePropertyRow kRows[] = {
#define PARTICLE_PROPERTY(name, module, field, kind)                                              \
    {name, ParticleModuleBindingsId::module, ParticlePropertyKind::kind,                           \
     [](ParticleBindingTarget& target) -> void* { return static_cast<void*>(&target.field); }},
#include "Runtime/ParticleSystem/Bindings/ParticlePropertyRows.inc"
#undef PARTICLE_PROPERTY
};

constexpr float kBoolThreshold = 0.001f;
}

const ParticlePropertyRow* GetParticlePropertyRows(size_t& count)
{
    count = sizeof(kRows) / sizeof(kRows[0]);
    return kRows;
}

int32_t ParticlePropertyHash(const char* name)
{
    return static_cast<int32_t>(CRC32Finish(CRC32Update(CRC32Begin(), name, std::strlen(name))));
}

uint32_t ParticleFloatToUnsigned(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 4294967296.0f)
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(value);
}

int32_t ParticleFloatToSigned(float value) { return TruncateToInt32Saturated(static_cast<double>(value)); }

ParticleModulePropertyBindings::ParticleModulePropertyBindings(ParticleModuleBindingsId module) : m_Module(module) {}

const ParticlePropertyRow* ParticleModulePropertyBindings::FindRow(int32_t index) const
{
    if (index < 0)
        return nullptr;
    int32_t seen = 0;
    for (const ParticlePropertyRow& row : kRows)
        if (row.module == m_Module && seen++ == index)
            return &row;
    return nullptr;
}

void ParticleModulePropertyBindings::GenerateBindings(dynamic_array<ParticleBindingEntry>& entries) const
{
    int32_t index = 0;
    for (const ParticlePropertyRow& row : kRows)
        if (row.module == m_Module)
            entries.push_back({ParticlePropertyHash(row.name), m_Module, row.kind == ParticlePropertyKind::Bool || row.kind == ParticlePropertyKind::NonZeroBool, index++});
}

float ParticleModulePropertyBindings::GetFloatValue(ParticleBindingTarget& target, int32_t index) const
{
    const ParticlePropertyRow* row = FindRow(index);
    if (row == nullptr)
        return 0.0f;
    void* field = row->field(target);
    switch (row->kind)
    {
    case ParticlePropertyKind::Bool:
    case ParticlePropertyKind::FloatBool:
    case ParticlePropertyKind::NonZeroBool: return *static_cast<bool*>(field) ? 1.0f : 0.0f;
    case ParticlePropertyKind::Float: return *static_cast<float*>(field);
    case ParticlePropertyKind::CurveScalar: return static_cast<MinMaxCurve*>(field)->GetScalar();
    case ParticlePropertyKind::CurveMinScalar: return static_cast<MinMaxCurve*>(field)->GetMinScalar();
    case ParticlePropertyKind::Unsigned: return static_cast<float>(*static_cast<uint32_t*>(field));
    case ParticlePropertyKind::Signed: return static_cast<float>(*static_cast<int32_t*>(field));
    }
    return 0.0f;
}

void ParticleModulePropertyBindings::SetFloatValue(ParticleBindingTarget& target, int32_t index, float value) const
{
    const ParticlePropertyRow* row = FindRow(index);
    if (row == nullptr)
        return;
    void* field = row->field(target);
    switch (row->kind)
    {
    case ParticlePropertyKind::Bool:
    case ParticlePropertyKind::FloatBool:
        *static_cast<bool*>(field) = value > kBoolThreshold || value < -kBoolThreshold;
        break;
    case ParticlePropertyKind::NonZeroBool: *static_cast<bool*>(field) = value != 0.0f; break;
    case ParticlePropertyKind::Float: *static_cast<float*>(field) = value; break;
    case ParticlePropertyKind::CurveScalar:
    {
        // The scalar is folded into the curve's cubic form.
        MinMaxCurve& curve = *static_cast<MinMaxCurve*>(field);
        curve.SetScalar(value);
        curve.RebuildReady();
        break;
    }
    case ParticlePropertyKind::CurveMinScalar: static_cast<MinMaxCurve*>(field)->SetMinScalar(value); break;
    case ParticlePropertyKind::Unsigned: *static_cast<uint32_t*>(field) = ParticleFloatToUnsigned(value); break;
    case ParticlePropertyKind::Signed: *static_cast<int32_t*>(field) = ParticleFloatToSigned(value); break;
    }
}

ParticlePropertyBindingTable::ParticlePropertyBindingTable()
{
    for (int module = 0; module < static_cast<int>(ParticleModuleBindingsId::Count); ++module)
    {
        m_Modules[module] = ParticleModulePropertyBindings(static_cast<ParticleModuleBindingsId>(module));
        m_Modules[module].GenerateBindings(m_Entries);
    }
    std::stable_sort(m_Entries.begin(), m_Entries.end(),
                     [](const ParticleBindingEntry& a, const ParticleBindingEntry& b) { return a.attribute < b.attribute; });
}

const ParticleBindingEntry* ParticlePropertyBindingTable::Find(int32_t attribute) const
{
    const ParticleBindingEntry* found =
        std::lower_bound(m_Entries.begin(), m_Entries.end(), attribute,
                         [](const ParticleBindingEntry& entry, int32_t key) { return entry.attribute < key; });
    return found != m_Entries.end() && found->attribute == attribute ? found : nullptr;
}

bool ParticlePropertyBindingTable::BindAttribute(const char* name, int32_t& attribute) const
{
    attribute = ParticlePropertyHash(name);
    return Find(attribute) != nullptr;
}

float ParticlePropertyBindingTable::GetFloatValue(ParticleBindingTarget& target, int32_t attribute) const
{
    const ParticleBindingEntry* entry = Find(attribute);
    return entry != nullptr ? m_Modules[static_cast<int>(entry->module)].GetFloatValue(target, entry->index) : 0.0f;
}

void ParticlePropertyBindingTable::SetFloatValue(ParticleBindingTarget& target, int32_t attribute, float value) const
{
    const ParticleBindingEntry* entry = Find(attribute);
    if (entry != nullptr)
        m_Modules[static_cast<int>(entry->module)].SetFloatValue(target, entry->index, value);
}
