/*
 * Turns a fixed list of value names into a table of name and ID pairs, and searches value arrays
 * by such an ID. The table is built from the list on the first GetValueNameTable call, and
 * GetValueNameID reads it by position. FindValueIndex does not use the table; it takes an ID, such
 * as one GetValueNameID returned, and scans the given constant.
 */
#include "Runtime/Animation/Gaitrix/Values/ValueNames.h"

#include "Runtime/Animation/Gaitrix/NameID.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"

namespace gaitrix
{
namespace
{
// The position in the list is the index callers pass, so a name inserted before "GravityWeight"
// would move it off its fixed 43. A longer list also needs kValueNameCount raised.
const char* const kValueNames[kValueNameCount] = {
    "T", "Q", "S", "A", "B", "C", "D", "E", "X", "Y", "Z", "W", "Result", "Min", "Max", "Value", "MinMin", "MinMax", "MaxMin", "MaxMax",
    "In", "Out", "RangeA", "RangeB", "RangeC", "RangeD", "RangeE", "WeightA", "WeightB", "WeightC", "WeightD", "WeightE", "OutA", "OutB",
    "OutC", "OutD", "OutE", "Num", "Den", "Rem", "DampTime", "DeltaTime", "PreviousValue", "GravityWeight", "SrcRefX", "DstRefX",
    "SrcPivotX", "DstPivotX", "RefWeight", "PivotWeight", "XI", "XO", "Condition", "StateTime", "StateSpeed", "StateExitTime",
    "DoTransition", "NextStateStartTime", "TransitionDuration", "TransitionOffset", "TransitionStartTime", "StateMachineWeight",
    "TransitionTime", "BlendWeight", "StateWeight", "StabilizeFeet", "RootX", "LeftFoot.WeightT", "LeftFoot.WeightR",
    "RightFoot.WeightT", "RightFoot.WeightR", "ComputeSource", "LookAt", "LeftFootX", "RightFootX", "LeftFootSpeedT", "LeftFootSpeedQ",
    "RightFootSpeedT", "RightFootSpeedQ", "LeftFootStableT", "LeftFootStableQ", "RightFootStableT", "RightFootStableQ", "RootSpeedT",
    "RootSpeedQ", "RootStableT", "RootStableQ", "LeftFootProjX", "RightFootProjX", "PlantFeet", "LeftFootSafeX", "RightFootSafeX",
    "PositionX", "PositionY", "PositionZ", "QuaternionX", "QuaternionY", "QuaternionZ", "QuaternionW", "ScaleX", "ScaleY", "ScaleZ",
    "DynamicCurve",
};

struct ValueNameTable
{
    ValueName entries[kValueNameCount];

    ValueNameTable()
    {
        for (int i = 0; i < kValueNameCount; ++i)
            entries[i] = ValueName{ComputeNameID(kValueNames[i]), kValueNames[i]};
    }
};
} // namespace

const ValueName* GetValueNameTable()
{
    // A function-local static is constructed once, even when several threads make the first call
    // together.
    static const ValueNameTable s_Table;
    return s_Table.entries;
}

// The index is not checked: it must lie in 0 to 102.
uint32_t GetValueNameID(int index) { return GetValueNameTable()[index].id; }

int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id)
{
    if (constant == nullptr)
        return -1;
    const ValueConstant* values = constant->m_ValueArray.Get();
    // Entries with the same ID resolve to the lowest position: IDs 7, 9, 9 searched for 9 give 1.
    for (uint32_t i = 0; i < constant->m_Count; ++i)
    {
        if (values[i].m_ID == id)
            return static_cast<int32_t>(i);
    }
    return -1;
}
} // namespace gaitrix
