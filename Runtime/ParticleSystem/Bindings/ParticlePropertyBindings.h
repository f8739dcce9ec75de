#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

struct ParticleMainSettings;
struct ParticleModuleSet;

// How a property's float is stored in its field.
enum class ParticlePropertyKind : uint8_t
{
    Bool, // on beyond +-0.001
    FloatBool, // a bool setting published with the float value type
    NonZeroBool, // on at any value but 0 (the noise module's damping)
    Float,
    CurveScalar, // a MinMaxCurve's scalar; a write rebuilds the curve's ready bit
    CurveMinScalar, // a MinMaxCurve's minScalar; nothing rebuilt
    Unsigned, // truncated, saturating, NaN 0
    Signed, // truncated, saturating, NaN 0
};

// The module bindings, in the order they append their entries.
enum class ParticleModuleBindingsId : uint8_t
{
    ClampVelocity,
    Collision,
    ColorBySpeed,
    Color,
    CustomData,
    ExternalForces,
    Emission,
    Force,
    InheritVelocity,
    Initial,
    Lights,
    Noise,
    RotationBySpeed,
    Rotation,
    Shape,
    SizeBySpeed,
    Size,
    Trail,
    Trigger,
    UV,
    Velocity,
    Count
};

// The records of one particle system that properties live in.
struct ParticleBindingTarget
{
    ParticleMainSettings& main;
    ParticleModuleSet& modules;
};

// One row of the property table (ParticlePropertyRows.inc).
struct ParticlePropertyRow
{
    const char* name;
    ParticleModuleBindingsId module;
    ParticlePropertyKind kind;
    void* (*field)(ParticleBindingTarget& target);
};

// Every row, in table order.
const ParticlePropertyRow* GetParticlePropertyRows(size_t& count);

struct ParticleBindingEntry
{
    int32_t attribute; // CRC-32 of the name
    ParticleModuleBindingsId module;
    bool isBool; // the value type: bool, otherwise float
    int32_t index; // the property's number within its module bindings
};

// One module's properties: its rows of the table, numbered from 0.
class ParticleModulePropertyBindings
{
public:
    explicit ParticleModulePropertyBindings(ParticleModuleBindingsId module = ParticleModuleBindingsId::Count);

    void GenerateBindings(dynamic_array<ParticleBindingEntry>& entries) const;
    // An index the module does not list reads 0 and writes nothing.
    float GetFloatValue(ParticleBindingTarget& target, int32_t index) const;
    void SetFloatValue(ParticleBindingTarget& target, int32_t index, float value) const;

private:
    const ParticlePropertyRow* FindRow(int32_t index) const;

    ParticleModuleBindingsId m_Module;
};

// Every animatable property of a particle system, sorted by attribute as a
// signed integer, looked up by halving. Built once; main thread. Writers
// complete the system's pending update job before they set a value.
class ParticlePropertyBindingTable
{
public:
    ParticlePropertyBindingTable();

    const ParticleBindingEntry* Find(int32_t attribute) const;
    // The attribute is set whether or not a property has the name.
    bool BindAttribute(const char* name, int32_t& attribute) const;
    float GetFloatValue(ParticleBindingTarget& target, int32_t attribute) const;
    void SetFloatValue(ParticleBindingTarget& target, int32_t attribute, float value) const;

    const dynamic_array<ParticleBindingEntry>& GetEntries() const { return m_Entries; }

private:
    dynamic_array<ParticleBindingEntry> m_Entries{kMemParticles};
    ParticleModulePropertyBindings m_Modules[static_cast<int>(ParticleModuleBindingsId::Count)];
};

int32_t ParticlePropertyHash(const char* name);
uint32_t ParticleFloatToUnsigned(float value);
int32_t ParticleFloatToSigned(float value);
