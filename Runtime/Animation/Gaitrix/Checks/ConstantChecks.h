#pragma once
#include "Runtime/Animation/Gaitrix/Checks/ConstantChecker.h"
#include "Runtime/Core/Strings/String.h"

namespace gaitrix
{
struct AvatarConstant;
struct HumanConstant;
struct Skeleton;
struct SkeletonMask;
struct SkeletonPose;
struct ValueArray;
struct ValueArrayConstant;

// The checks of the constants this core defines, for the loaders of the
// assets that carry them: run once after reading, before any evaluation.
// Beyond ConstantChecker's rules: node parents come before their nodes (the
// root first), poses have one transform per node, value slots lie within
// their kind's array, and a human maps every bone the math reads unchecked.
void CheckSkeleton(ConstantChecker& checker, const Skeleton& skeleton, const char* field);
void CheckSkeletonPose(ConstantChecker& checker, const SkeletonPose& pose, uint32_t nodeCount, const char* field);
void CheckSkeletonMask(ConstantChecker& checker, const SkeletonMask& mask, const char* field);
void CheckHumanConstant(ConstantChecker& checker, const HumanConstant& human, const char* field);
void CheckAvatarConstant(ConstantChecker& checker, const AvatarConstant& avatar);
void CheckValueArrayConstant(ConstantChecker& checker, const ValueArrayConstant& constant, const char* field);
// The arrays hold at least the slots the constant (when given) numbers.
void CheckValueArray(ConstantChecker& checker, const ValueArray& values, const ValueArrayConstant* constant, const char* field);

void LogRefusedConstant(const char* kind, const char* assetName, const core::string& problem);

// The loaders' entry: whether the constant passes its check; otherwise logs
// "<kind> of '<asset>' is damaged (<problem>) and is not loaded".
template <class T, class Check>
bool AcceptConstant(const T& constant, const BlobExtent& extent, Check check, const char* kind, const char* assetName)
{
    ConstantChecker checker(extent);
    check(checker, constant);
    if (!checker.Failed())
        return true;
    LogRefusedConstant(kind, assetName, checker.GetError());
    return false;
}
} // namespace gaitrix
