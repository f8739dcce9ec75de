/*
 * Generates the human curve names in clip order from the strings of HumanNames, hashes each one,
 * and answers lookups from ID to index and from index to name. Build fills the shared statics and
 * has to run first; until then IndexOfID gives -1 and GetName an empty string. Clear drops the
 * names alone, so ID lookups go on working while HasNames turns false.
 */
#include "Runtime/Animation/Gaitrix/Human/HumanCurveNameTable.h"

#include <algorithm>

#include "Runtime/Animation/Gaitrix/Human/HumanNames.h"
#include "Runtime/Animation/Gaitrix/NameID.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"

namespace gaitrix
{
namespace
{
// Carries the curve's index along with its ID, since sorting by ID loses the table position.
struct CurveID
{
    int32_t index;
    uint32_t id;
};

// Destroyed at process exit if the module's clean-up did not release it.
dynamic_array<core::string> s_Names(kMemAnimation);
CurveID s_IDs[HumanCurveNameTable::kCount];
bool s_Built = false;

const char* const kAxes[] = {".x", ".y", ".z", ".w"};

void AddName(const core::string& name) { s_Names.push_back(name); }

// Appends seven names, the prefix with T.x to T.z and then Q.x to Q.w, such as LeftFootQ.w.
void AddTransform(const char* prefix)
{
    for (const char* part : {"T", "Q"})
    {
        const int axes = part[0] == 'T' ? 3 : 4;
        for (int a = 0; a < axes; ++a)
        {
            core::string name(prefix, kMemAnimation);
            name += part;
            name += kAxes[a];
            AddName(name);
        }
    }
}

// Finger f, muscle m of the left hand lands at 97 + 4f + m: LeftHand.Index.Spread is 97 + 4 + 1 =
// 102.
void AddFingers(const char* hand)
{
    for (int finger = 0; finger < kHumanFingerCount; ++finger)
    {
        for (int muscle = 0; muscle < kHumanFingerMuscleCount; ++muscle)
        {
            core::string name(hand, kMemAnimation);
            name += GetFingerName(finger);
            name += ".";
            name += GetFingerMuscleName(muscle);
            AddName(name);
        }
    }
}
} // namespace

void HumanCurveNameTable::Build()
{
    s_Names.clear_dealloc();
    s_Names.reserve(kCount);
    // The order of these calls is the curve numbering, so moving one shifts the indices after it.
    // The groups add up to kCount: 7 + 7 + 28 + 55 + 20 + 20 + 24 = 161.
    AddTransform("Motion");
    AddTransform("Root");
    for (int goal = 0; goal < kHumanGoalCount; ++goal)
        AddTransform(GetHumanBoneName(GetGoalBoneIndex(goal)));
    for (int muscle = 0; muscle < kHumanMuscleCount; ++muscle)
        AddName(core::string(GetMuscleName(muscle), kMemAnimation));
    AddFingers("LeftHand.");
    AddFingers("RightHand.");
    for (int tdof = 0; tdof < kHumanTDoFCount; ++tdof)
    {
        for (int a = 0; a < 3; ++a)
        {
            core::string name(GetHumanBoneName(GetTDoFBoneIndex(tdof)), kMemAnimation);
            name += "TDOF";
            name += kAxes[a];
            AddName(name);
        }
    }
    for (int i = 0; i < kCount; ++i)
        s_IDs[i] = CurveID{i, ComputeNameID(s_Names[i].data(), s_Names[i].size())};
    std::sort(s_IDs, s_IDs + kCount, [](const CurveID& a, const CurveID& b) { return a.id < b.id; });
    s_Built = true;
}

int32_t HumanCurveNameTable::IndexOfID(uint32_t id)
{
    if (!s_Built)
        return -1;
    for (const CurveID& entry : s_IDs)
    {
        if (entry.id == id)
            return entry.index;
    }
    return -1;
}

void HumanCurveNameTable::Clear() { s_Names.clear_dealloc(); }

const core::string& HumanCurveNameTable::GetName(int index)
{
    static const core::string s_Empty;
    // The reference points into s_Names, so it must not be kept across Clear or another Build.
    return index >= 0 && static_cast<size_t>(index) < s_Names.size() ? s_Names[index] : s_Empty;
}

bool HumanCurveNameTable::HasNames() { return !s_Names.empty(); }
} // namespace gaitrix
