/*
 * Resolves the shader property names of the tree wind outputs into ids and lays those properties
 * out in a sheet. A static object fills the id array at start-up, and the accessors and
 * LayoutWindProperties then read that same array. Position is the contract throughout: entry i of
 * the ids and of the names belongs to wind output i, with two further properties after the
 * outputs.
 */
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/ParticleSystem/Wind/TreeWind.h"
#include "Runtime/ParticleSystem/Wind/VegetationRegistrations.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// The wind outputs' names in output order, then the two the layouts add or
// only register.
constexpr int kWindNameCount = kTreeWindOutputCount + 2;
constexpr int kWindAnimation = kTreeWindOutputCount;
constexpr int kWindEnabled = kTreeWindOutputCount + 1;
FastPropertyName s_WindIds[kWindNameCount];
// Reordering entries would bind an output to another shader property, since callers index the ids
// by output number. The two extra entries take indices 15 and 16.
const VegetationPropertyName s_WindNames[kWindNameCount] = {
    {"_VL_WindVector", &s_WindIds[0]},         {"_VL_WindGlobal", &s_WindIds[1]},       {"_VL_WindBranch", &s_WindIds[2]},
    {"_VL_WindBranchTwitch", &s_WindIds[3]},   {"_VL_WindBranchWhip", &s_WindIds[4]},   {"_VL_WindBranchAnchor", &s_WindIds[5]},
    {"_VL_WindBranchAdherences", &s_WindIds[6]}, {"_VL_WindTurbulences", &s_WindIds[7]}, {"_VL_WindLeaf1Ripple", &s_WindIds[8]},
    {"_VL_WindLeaf1Tumble", &s_WindIds[9]},    {"_VL_WindLeaf1Twitch", &s_WindIds[10]}, {"_VL_WindLeaf2Ripple", &s_WindIds[11]},
    {"_VL_WindLeaf2Tumble", &s_WindIds[12]},   {"_VL_WindLeaf2Twitch", &s_WindIds[13]}, {"_VL_WindFrondRipple", &s_WindIds[14]},
    {"_VL_WindAnimation", &s_WindIds[kWindAnimation]}, {"_WindEnabled", &s_WindIds[kWindEnabled]},
};
// The short layout's outputs: vector, global, adherences.
constexpr int kShortLayoutOutputs[3] = {0, 1, 6};

// Objects in one source file are initialised in order of definition, so this one has to stay below
// the id and name arrays that its constructor uses.
struct RegisterWindNames
{
    RegisterWindNames()
    {
        // Before the name table exists the ids wait for it (both are static).
        for (int i = 0; i < kWindNameCount; ++i)
            s_WindIds[i].Init(s_WindNames[i].name);
    }
} s_RegisterWindNames;
} // namespace

VegetationPropertyNames GetWindPropertyNames() { return {s_WindNames, kWindNameCount}; }

// The array is longer than the outputs: only its first kTreeWindOutputCount ids belong to them.
const FastPropertyName* GetWindOutputPropertyIds() { return s_WindIds; }

// Any layout value other than 0 gives the short layout. "_VL_WindAnimation" is registered but
// placed in neither.
void LayoutWindProperties(ShaderPropertySheet& sheet, int layout)
{
    sheet.Clear(true);
    const Vector4f zero(0.0f, 0.0f, 0.0f, 0.0f);
    if (layout == 0)
    {
        // One float and fifteen vectors make sixteen properties; the short layout reserves four
        // for its float and three vectors. Keep these counts in step with the calls below them.
        sheet.ReserveProperties(kTreeWindOutputCount + 1);
        sheet.SetFloat(s_WindIds[kWindEnabled], 0, 0.0f);
        for (int i = 0; i < kTreeWindOutputCount; ++i)
            sheet.SetVector(s_WindIds[i], zero, 0);
        return;
    }
    sheet.ReserveProperties(4);
    sheet.SetFloat(s_WindIds[kWindEnabled], 0, 0.0f);
    for (int output : kShortLayoutOutputs)
        sheet.SetVector(s_WindIds[output], zero, 0);
}
