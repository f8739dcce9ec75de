#pragma once
// The curve records of an animation clip and their stored forms. Rotation
// curves are the meshes' QuaternionCurve, whose compressed form lives beside
// the quaternion codec.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Objects/TypeRecordTransfer.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Graphics/Geometry/CompressedRotationCurves.h"
#include "Runtime/Scripting/Behaviours/VurdelScript.h"
#include "Runtime/Serialize/SerializeTraitsAnimationCurve.h"

// A position, scale or Euler rotation curve with the path of its transform.
struct Vector3Curve
{
    Vector3Curve() : path(kMemAnimation) {}
    AnimationCurveVec3 curve;
    core::string path;

    static const char* GetTypeString() { return "Vector3Curve"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(path, "path");
    }
};

// A curve of any other animated float property: its name, the path of its
// object, the component class (held as its type record, stored as its class
// ID, -1 for none) and the script of a script field.
struct FloatCurve
{
    FloatCurve() : attribute(kMemAnimation), path(kMemAnimation) {}
    AnimationCurve curve;
    core::string attribute;
    core::string path;
    const TypeRecord* classID = nullptr;
    PPtr<VurdelScript> script;

    static const char* GetTypeString() { return "FloatCurve"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(path, "path");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(script, "script");
    }
};

// One key of an object-reference curve.
struct PPtrKeyframe
{
    float time = 0.0f;
    PPtr<Object> value;

    static const char* GetTypeString() { return "PPtrKeyframe"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
    }
};

// An object-reference curve: its keys, then what it animates as FloatCurve.
struct PPtrCurve
{
    PPtrCurve() : curve(kMemAnimation), attribute(kMemAnimation), path(kMemAnimation) {}
    dynamic_array<PPtrKeyframe> curve;
    core::string attribute;
    core::string path;
    const TypeRecord* classID = nullptr;
    PPtr<VurdelScript> script;

    static const char* GetTypeString() { return "PPtrCurve"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Align();
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(path, "path");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(script, "script");
    }
};

// "QuaternionCurve": the rotation keys, then the path.
template <>
struct SerializeTraits<QuaternionCurve>
{
    static const char* GetTypeString() { return "QuaternionCurve"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr bool MayHoldObjectReferences() { return false; }
    static constexpr size_t kMinimumStreamSize = 20;

    template <class TransferFunction>
    static void Transfer(QuaternionCurve& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.curve, "curve");
        transfer.Transfer(data.path, "path");
    }
};
