#pragma once
#include "PlatformLayer/PhysX/PxFoundation.h"

// Pair filtering: the four words every shape carries, what the filter shader
// learns of each object, and the flags it answers with. The shader runs on
// the thread that steps the scene, when a pair of shapes first comes near and
// again after setSimulationFilterData (or resetFiltering) on one of them.
namespace physx
{
struct PxFilterData
{
    PxU32 word0 = 0, word1 = 0, word2 = 0, word3 = 0;

    PxFilterData() = default;
    constexpr PxFilterData(PxU32 w0, PxU32 w1, PxU32 w2, PxU32 w3) : word0(w0), word1(w1), word2(w2), word3(w3) {}
    constexpr bool operator==(const PxFilterData& d) const { return word0 == d.word0 && word1 == d.word1 && word2 == d.word2 && word3 == d.word3; }
    constexpr bool operator!=(const PxFilterData& d) const { return !(*this == d); }
};

// The object type in the low four bits, then the flags.
using PxFilterObjectAttributes = PxU32;

struct PxFilterObjectType
{
    enum Enum : PxU32
    {
        eRIGID_STATIC = 0,
        eRIGID_DYNAMIC = 1,
    };
};

struct PxFilterObjectFlag
{
    enum Enum : PxU32
    {
        eKINEMATIC = 1u << 4,
        eTRIGGER = 1u << 5,
    };
};

inline PxFilterObjectType::Enum PxGetFilterObjectType(PxFilterObjectAttributes attributes)
{
    return static_cast<PxFilterObjectType::Enum>(attributes & 0xF);
}
inline bool PxFilterObjectIsKinematic(PxFilterObjectAttributes attributes) { return (attributes & PxFilterObjectFlag::eKINEMATIC) != 0; }
inline bool PxFilterObjectIsTrigger(PxFilterObjectAttributes attributes) { return (attributes & PxFilterObjectFlag::eTRIGGER) != 0; }

struct PxPairFlag
{
    enum Enum : PxU32
    {
        eSOLVE_CONTACT = 1u << 0,
        eMODIFY_CONTACTS = 1u << 1,
        eNOTIFY_TOUCH_FOUND = 1u << 2,
        eNOTIFY_TOUCH_PERSISTS = 1u << 3,
        eNOTIFY_TOUCH_LOST = 1u << 4,
        eNOTIFY_THRESHOLD_FORCE_FOUND = 1u << 5,
        eNOTIFY_THRESHOLD_FORCE_PERSISTS = 1u << 6,
        eNOTIFY_THRESHOLD_FORCE_LOST = 1u << 7,
        eNOTIFY_CONTACT_POINTS = 1u << 9,
        eDETECT_DISCRETE_CONTACT = 1u << 10,
        eDETECT_CCD_CONTACT = 1u << 11,
        eCONTACT_DEFAULT = eSOLVE_CONTACT | eDETECT_DISCRETE_CONTACT,
        eTRIGGER_DEFAULT = eNOTIFY_TOUCH_FOUND | eNOTIFY_TOUCH_LOST | eDETECT_DISCRETE_CONTACT,
    };
};
using PxPairFlags = PxU32;

struct PxFilterFlag
{
    enum Enum : PxU32
    {
        eDEFAULT = 0,
        // Never again until the pair separates and meets anew (or is refiltered).
        eKILL = 1u << 0,
        // No contacts or reports until the pair is refiltered.
        eSUPPRESS = 1u << 1,
    };
};
using PxFilterFlags = PxU32;

using PxSimulationFilterShader = PxFilterFlags (*)(PxFilterObjectAttributes attributes0, PxFilterData filterData0,
                                                   PxFilterObjectAttributes attributes1, PxFilterData filterData1, PxPairFlags& pairFlags,
                                                   const void* constantBlock, PxU32 constantBlockSize);

// The shader a scene gets when its descriptor names none: the pair's kind
// decides, contacts solved, triggers reported.
PxFilterFlags PxDefaultSimulationFilterShader(PxFilterObjectAttributes attributes0, PxFilterData filterData0, PxFilterObjectAttributes attributes1,
                                              PxFilterData filterData1, PxPairFlags& pairFlags, const void* constantBlock, PxU32 constantBlockSize);
}
