#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"
#include "Scripts/Engine/AnimationCurve.h"
#include "Scripts/Engine/ScriptValueTypes.h"

// Small script types with no logic beyond construction, conversion and field
// access: curve keys, layer masks, the humanoid bone records and the
// attribute holding a default value.
namespace KestuEngine
{
struct LayerMask_t
{
    int32_t m_Mask;
};

// A humanoid bone's range of motion.
struct HumanLimit_t
{
    Vector3_t m_Min;
    Vector3_t m_Max;
    Vector3_t m_Center;
    float m_AxisLength;
    int32_t m_UseDefaultValues;
};

struct HumanBone_t
{
    vurdel::Ref<VurdelString> m_BoneName;
    vurdel::Ref<VurdelString> m_HumanName;
    HumanLimit_t limit;
};

struct SkeletonBone_t
{
    vurdel::Ref<VurdelString> name;
    vurdel::Ref<VurdelString> parentName;
    Vector3_t position;
    Quaternion_t rotation;
    Vector3_t scale;
};

struct DefaultValueAttribute_t : VurdelObject
{
    vurdel::Ref<VurdelObject> DefaultValue;
};

struct TextLinesAttribute_t : VurdelObject
{
    int32_t minLines;
    int32_t maxLines;
};

// Both tangents 0.
void Keyframe_ctor(Keyframe_t* self, float time, float value);
void Keyframe_ctorTangents(Keyframe_t* self, float time, float value, float inTangent, float outTangent);

LayerMask_t LayerMask_op_ImplicitFromInt(int32_t intVal);
int32_t LayerMask_op_ImplicitToInt(LayerMask_t mask);

// Both values null: equal; this one null and the other not: unequal; else
// this value's Equals decides. Not an attribute of this class: false.
bool DefaultValueAttribute_Equals(DefaultValueAttribute_t* self, VurdelObject* obj);
int32_t DefaultValueAttribute_GetHashCode(DefaultValueAttribute_t* self);
}
