/*
 * Exercises value arrays, which store positions, quaternions, scales, floats, ints and bools in
 * one typed array per kind, together with their masks, weights and constants. A TestValueConstant
 * turns a list of type codes into the layout that the Create functions size their blocks from, and
 * a CountingAllocator shows whether the blocks were returned. The blend tests run a table of cases
 * over one set of arrays: run fills slot 0 and calls the operation, check compares the result.
 * Masks say which slots take part or already hold a value, and weights record how much has been
 * blended in so far. The last tests cover copying between two layouts and packing an array into a
 * single block.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "Runtime/Animation/Gaitrix/Memory/CopyBlob.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArrayOps.h"
#include "Tests/Support/Animation/CountingAllocator.h"
#include "Tests/Runtime/Animation/Gaitrix/Values/ValueTestSupport.h"
#include "Tests/Support/Animation/ExpectFloat4.h"

namespace
{
using namespace gaitrix;

using gaitrix::testing::ExpectNear;

TEST(ValueArray, CreationCountsEachKindAndFillsTheNeutralValues)
{
    // Two positions, a trigger, a bool and a code that takes no slot.
    TestValueConstant values({kPositionType, kTriggerType, kPositionType, kBoolType, 5});
    CountingAllocator allocator;
    ValueArray* array = CreateValueArray(&values.constant, allocator);
    // The block is requested at 64 bytes, stricter than the 16 that a float4 needs.
    EXPECT_EQ(allocator.lastAlignment, 64u);
    EXPECT_EQ(array->m_PositionCount, 2u);
    // Triggers are stored as bools, so one trigger and one bool give a count of 2.
    EXPECT_EQ(array->m_BoolCount, 2u);
    // The counts are unsigned, so a sum of 0 shows in one check that each of these kinds is empty.
    EXPECT_EQ(array->m_QuaternionCount + array->m_ScaleCount + array->m_FloatCount + array->m_IntCount, 0u);
    EXPECT_TRUE(array->m_QuaternionValues.IsNull());
    EXPECT_TRUE(array->m_ScaleValues.IsNull());
    EXPECT_TRUE(array->m_FloatValues.IsNull());
    EXPECT_TRUE(array->m_IntValues.IsNull());
    // Index 1 is the last position, so this also shows that the fill reaches the end of the array.
    EXPECT_EQ(array->m_PositionValues[1], (float4{0, 0, 0, 0}));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(array->m_PositionValues.Get()) % 16, 0u);
    EXPECT_FALSE(array->m_BoolValues[1]);
    DestroyValueArray(array, allocator);

    // Three positions, one trigger, two bools: counts 3 and 3.
    TestValueConstant mixed({kPositionType, kPositionType, kTriggerType, kBoolType, kPositionType, kBoolType});
    ValueArray* second = CreateValueArray(&mixed.constant, allocator);
    EXPECT_EQ(second->m_PositionCount, 3u);
    EXPECT_EQ(second->m_BoolCount, 3u);
    EXPECT_TRUE(second->m_FloatValues.IsNull());
    DestroyValueArray(second, allocator);

    // Neutral means leaving a transform unchanged: the identity rotation has w = 1, and a neutral
    // scale is 1 in three lanes with 0 in the fourth. Zero-filling would be wrong for both kinds.
    TestValueConstant all({kQuaternionType, kScaleType, kFloatType, kIntType});
    ValueArray* neutral = CreateValueArray(&all.constant, allocator);
    EXPECT_EQ(neutral->m_QuaternionValues[0], (float4{0, 0, 0, 1}));
    EXPECT_EQ(neutral->m_ScaleValues[0], (float4{1, 1, 1, 0}));
    EXPECT_EQ(neutral->m_FloatValues[0], 0.0f);
    EXPECT_EQ(neutral->m_IntValues[0], 0);
    // Built from the same four-kind constant, this variant keeps the float slot and drops the
    // other kinds.
    ValueArray* floats = CreateFloatValueArray(&all.constant, allocator);
    EXPECT_EQ(floats->m_FloatCount, 1u);
    EXPECT_EQ(floats->m_QuaternionCount + floats->m_ScaleCount + floats->m_IntCount, 0u);
    DestroyValueArray(floats, allocator);
    DestroyValueArray(neutral, allocator);
    // Destroying null must be accepted and must not disturb the live count checked next.
    DestroyValueArray(nullptr, allocator);
    EXPECT_EQ(allocator.LiveCount(), 0u);
}

TEST(ValueArray, ConstantsMasksAndWeightsComeAndGoInTheirBlocks)
{
    CountingAllocator allocator;
    // A fresh constant gives every entry the same type and numbers the slots in order, so entry 2
    // has index 2.
    ValueArrayConstant* constant = CreateValueArrayConstant(kFloatType, 3, allocator);
    ASSERT_EQ(constant->m_Count, 3u);
    EXPECT_EQ(constant->m_ValueArray[2].m_Index, 2u);
    EXPECT_EQ(constant->m_ValueArray[2].m_Type, uint32_t(kFloatType));
    // The count passed here may be smaller than the source's: 2 of the 3 entries are copied, with
    // their indices kept.
    ValueArrayConstant* copy = CopyValueArrayConstant(constant, 2, allocator);
    EXPECT_EQ(copy->m_Count, 2u);
    EXPECT_EQ(copy->m_ValueArray[1].m_Index, 1u);
    // A count of 0 still yields a constant that has to be destroyed, but its entry pointer is
    // null.
    ValueArrayConstant* none = CreateValueArrayConstant(kIntType, 0, allocator);
    EXPECT_TRUE(none->m_ValueArray.IsNull());

    TestValueConstant values({kIntType, kPositionType, kFloatType, kBoolType});
    // The constant lists the int first and the position second, so the layout checks below show
    // that a block is ordered by kind and not by entry.
    ValueArrayMask* mask = CreateValueArrayMask(&values.constant, allocator);
    ValueArrayWeight* weights = CreateValueArrayWeight(&values.constant, allocator);
    EXPECT_EQ(mask->m_PositionCount, 1u);
    EXPECT_EQ(mask->m_IntCount, 1u);
    // One flag block: positions, then floats, then integers.
    EXPECT_EQ(mask->m_FloatValues.Get(), mask->m_PositionValues.Get() + 1);
    // With one position and one float ahead of it, the int flag is the third element of the block.
    EXPECT_EQ(mask->m_IntValues.Get(), mask->m_PositionValues.Get() + 2);
    // Weights put integers before floats.
    EXPECT_EQ(weights->m_IntValues.Get(), weights->m_PositionValues.Get() + 1);
    // The same counts give the opposite order from the mask: position at 0, int at 1, float at 2.
    // Code that walks the block with one running index therefore can't be shared between masks and
    // weights.
    EXPECT_EQ(weights->m_FloatValues.Get(), weights->m_PositionValues.Get() + 2);
    SetValueMask(mask, true);
    EXPECT_TRUE(mask->m_IntValues[0]);
    // Every flag was just set to true, so inverting must leave the float flag false.
    InvertValueMask(mask);
    EXPECT_FALSE(mask->m_FloatValues[0]);
    SetValueArrayWeight(weights, 0.5f);
    EXPECT_EQ(weights->m_FloatValues[0], 0.5f);

    DestroyValueArrayMask(mask, allocator);
    DestroyValueArrayWeight(weights, allocator);
    DestroyValueArrayConstant(none, allocator);
    DestroyValueArrayConstant(copy, allocator);
    DestroyValueArrayConstant(constant, allocator);
    DestroyValueArrayMask(nullptr, allocator);
    EXPECT_EQ(allocator.LiveCount(), 0u);
    EXPECT_EQ(allocator.unknownFrees, 0u);
}

// One slot of each blended kind, with every array an operation takes.
struct BlendArrays
{
    // Members initialise in declaration order, so the constant and the allocator must stay ahead
    // of the arrays built from them. Each kind occurs once, which is why the cases use index 0
    // throughout.
    TestValueConstant values{kPositionType, kQuaternionType, kScaleType, kFloatType, kIntType};
    CountingAllocator allocator;
    ValueArray* src = CreateValueArray(&values.constant, allocator);
    ValueArray* other = CreateValueArray(&values.constant, allocator);
    ValueArray* base = CreateValueArray(&values.constant, allocator);
    ValueArray* defaults = CreateValueArray(&values.constant, allocator);
    ValueArray* dst = CreateValueArray(&values.constant, allocator);
    ValueArrayMask* srcMask = CreateValueArrayMask(&values.constant, allocator);
    ValueArrayMask* dstMask = CreateValueArrayMask(&values.constant, allocator);
    ValueArrayWeight* weights = CreateValueArrayWeight(&values.constant, allocator);

    // The source mask starts fully set, so source slots take part unless a case says otherwise.
    // The destination mask is left to the cases, because its starting state changes what an
    // operation does.
    BlendArrays() { SetValueMask(srcMask, true); }
};

// Both blend rotations are unit length, and their dot product is positive (0.76 before
// normalising), so they already lie on the same side. The case that needs opposite signs negates
// one itself.
const float4 kBlendQ1 = QuatNormalize(float4{0.1f, 0.2f, 0.3f, 0.9f});
const float4 kBlendQ2 = QuatNormalize(float4{-0.4f, 0.1f, 0.2f, 0.8f});

TEST(ValueArray, BlendOperations)
{
    // A case is split in two so that run can also check intermediate states before check looks at
    // the final one.
    struct Case
    {
        std::string name;
        std::function<void(BlendArrays&)> run;
        std::function<void(BlendArrays&)> check;
    };
    const Case cases[] = {
        {"weight 0.3 into a cleared destination, then the default fills 0.7",
         [](BlendArrays& a) {
             a.src->m_PositionValues[0] = {1, 2, 3, 4};
             a.defaults->m_PositionValues[0] = {10, 20, 30, 40};
             a.src->m_FloatValues[0] = 2.0f;
             a.defaults->m_FloatValues[0] = 5.0f;
             a.src->m_QuaternionValues[0] = kBlendQ1;
             a.defaults->m_QuaternionValues[0] = kBlendQ2;
             a.src->m_ScaleValues[0] = {2, 2, 2, 2};
             a.defaults->m_ScaleValues[0] = {1, 1, 1, 1};
             // A cleared destination flag marks a slot as not yet written, so the first
             // accumulation starts the sum there instead of adding to old contents.
             SetValueMask(a.dstMask, false);
             ValueArrayAccumulate(a.src, a.srcMask, a.dst, a.dstMask, a.weights, 0.3f);
             // The partial sum is left unnormalised: 0.3 * 1 = 0.3 in the first lane. The recorded
             // weight of 0.3 is what lets the completion step work out the missing share.
             ExpectNear(a.dst->m_PositionValues[0], {0.3f, 0.6f, 0.9f, 1.2f});
             EXPECT_NEAR(a.weights->m_PositionValues[0], 0.3f, 1e-6f);
             // Completion must come after the accumulations, since it adds the default at 1 minus
             // the recorded weight, here 1 - 0.3 = 0.7.
             ValueArrayCompleteWithDefault(a.defaults, a.dstMask, a.weights, a.dst);
         },
         [](BlendArrays& a) {
             // First lane: 0.3 * 1 + 0.7 * 10 = 7.3. Last lane: 0.3 * 4 + 0.7 * 40 = 29.2.
             ExpectNear(a.dst->m_PositionValues[0], {7.3f, 14.6f, 21.9f, 29.2f});
             EXPECT_NEAR(a.dst->m_FloatValues[0], 0.3f * 2 + 0.7f * 5, 1e-5f);
             // Scales mix linearly, like positions: 0.3 * 2 + 0.7 * 1 = 1.3.
             ExpectNear(a.dst->m_ScaleValues[0], {1.3f, 1.3f, 1.3f, 1.3f});
             // The default is turned to the source's side before it is added, and the sum is
             // normalised at the end, so the result is a unit quaternion although both parts were
             // scaled.
             ExpectNear(a.dst->m_QuaternionValues[0], QuatNormalize(kBlendQ1 * 0.3f + QuatAligned(kBlendQ2, kBlendQ1) * 0.7f));
             EXPECT_NEAR(Dot4(a.dst->m_QuaternionValues[0], a.dst->m_QuaternionValues[0]), 1.0f, 1e-5f);
         }},
        {"integers keep the first input and a strictly heavier later one replaces it",
         [](BlendArrays& a) {
             SetValueMask(a.dstMask, false);
             a.src->m_IntValues[0] = 3;
             ValueArrayAccumulate(a.src, a.srcMask, a.dst, a.dstMask, a.weights, 0.5f);
             a.src->m_IntValues[0] = 4;
             // The weight equals the one already recorded, and a tie keeps the earlier input, so 3
             // stays.
             ValueArrayAccumulate(a.src, a.srcMask, a.dst, a.dstMask, a.weights, 0.5f);
             EXPECT_EQ(a.dst->m_IntValues[0], 3);
             a.src->m_IntValues[0] = 5;
             ValueArrayAccumulate(a.src, a.srcMask, a.dst, a.dstMask, a.weights, 0.6f);
         },
         [](BlendArrays& a) {
             EXPECT_EQ(a.dst->m_IntValues[0], 5);
             // For integers the weight slot holds the weight of the winning input, 0.6, and not
             // the sum of all three, which would be 1.6.
             EXPECT_FLOAT_EQ(a.weights->m_IntValues[0], 0.6f);
         }},
        {"q then -q gives twice the weighted q",
         [](BlendArrays& a) {
             SetValueMask(a.dstMask, false);
             a.src->m_QuaternionValues[0] = kBlendQ1;
             ValueArrayAccumulate(a.src, a.srcMask, a.dst, a.dstMask, a.weights, 0.4f);
             // q and -q are the same rotation. The second input's sign has to be matched to the
             // sum before adding; otherwise the two would cancel to zero.
             a.src->m_QuaternionValues[0] = -kBlendQ1;
             ValueArrayAccumulate(a.src, a.srcMask, a.dst, a.dstMask, a.weights, 0.4f);
         },
         [](BlendArrays& a) { ExpectNear(a.dst->m_QuaternionValues[0], kBlendQ1 * 0.8f); }},
        {"additive layer 0.3 over the base",
         [](BlendArrays& a) {
             SetValueMask(a.dstMask, false);
             a.src->m_PositionValues[0] = {5, 6, 7, 8};
             a.base->m_PositionValues[0] = {1, 2, 3, 4};
             a.src->m_ScaleValues[0] = {2, 3, 4, 0};
             a.base->m_ScaleValues[0] = {1, 1, 1, 0};
             // The flag before dst selects additive blending, which adds the weighted source to
             // the base instead of moving from the base towards the source.
             ValueArrayLayerBlend(a.base, a.src, a.srcMask, true, a.dst, a.dstMask, 0.3f);
         },
         [](BlendArrays& a) {
             // First lane: 1 + 0.3 * 5 = 2.5. Last lane: 4 + 0.3 * 8 = 6.4.
             ExpectNear(a.dst->m_PositionValues[0], {2.5f, 3.8f, 5.1f, 6.4f});
             // Additive scales are summed too, not multiplied: 1 + 0.3 * 2 = 1.6.
             ExpectNear(a.dst->m_ScaleValues[0], {1.6f, 1.9f, 2.2f, 0.0f});
             // The flag was cleared before the blend, so the layer itself has marked the slot as
             // written.
             EXPECT_TRUE(a.dstMask->m_PositionValues[0]);
         }},
        {"override layer at weight 1 copies exactly",
         [](BlendArrays& a) {
             SetValueMask(a.dstMask, false);
             a.src->m_PositionValues[0] = {0.1f, 0.2f, 0.3f, 0.4f};
             a.src->m_QuaternionValues[0] = kBlendQ2;
             a.src->m_FloatValues[0] = 0.7f;
             ValueArrayLayerBlend(a.base, a.src, a.srcMask, false, a.dst, a.dstMask, 1.0f);
         },
         [](BlendArrays& a) {
             // Exact comparison is deliberate: at full weight the source must arrive without the
             // rounding that an interpolation or a renormalisation could add.
             EXPECT_EQ(a.dst->m_PositionValues[0], a.src->m_PositionValues[0]);
             EXPECT_EQ(a.dst->m_QuaternionValues[0], kBlendQ2);
             EXPECT_EQ(a.dst->m_FloatValues[0], 0.7f);
         }},
        {"integer layer 0.7 takes src",
         [](BlendArrays& a) {
             SetValueMask(a.dstMask, false);
             a.src->m_IntValues[0] = 8;
             a.base->m_IntValues[0] = 2;
             // Integers can't be mixed, so the layer picks one side. At 0.7 that is the source's
             // 8, not a value between 2 and 8.
             ValueArrayLayerBlend(a.base, a.src, a.srcMask, false, a.dst, a.dstMask, 0.7f);
         },
         [](BlendArrays& a) {
             EXPECT_EQ(a.dst->m_IntValues[0], 8);
             EXPECT_TRUE(a.dstMask->m_IntValues[0]);
         }},
        {"integer layer 0.5 keeps prev",
         [](BlendArrays& a) {
             // With the destination flag set, the 6 counts as the result of earlier layers. The
             // three values differ, so the outcome shows which one was chosen.
             SetValueMask(a.dstMask, true);
             a.dst->m_IntValues[0] = 6;
             a.src->m_IntValues[0] = 8;
             a.base->m_IntValues[0] = 2;
             // Half is not enough for the source to win, and the base's 2 isn't used either,
             // because the slot already held a value.
             ValueArrayLayerBlend(a.base, a.src, a.srcMask, false, a.dst, a.dstMask, 0.5f);
         },
         [](BlendArrays& a) { EXPECT_EQ(a.dst->m_IntValues[0], 6); }},
        {"a reference is subtracted lane by lane, scales too",
         [](BlendArrays& a) {
             a.dst->m_PositionValues[0] = {5, 5, 5, 5};
             a.base->m_PositionValues[0] = {1, 2, 3, 4};
             a.dst->m_ScaleValues[0] = {3, 3, 3, 0};
             a.base->m_ScaleValues[0] = {2, 2, 2, 0};
             a.dst->m_QuaternionValues[0] = kBlendQ1;
             a.base->m_QuaternionValues[0] = kBlendQ1;
             // The reference comes first and the destination is changed in place: the first
             // position lane becomes 5 - 1 = 4, and the scale 3 - 2 = 1.
             ValueArraySub(a.base, a.srcMask, a.dst);
         },
         [](BlendArrays& a) {
             ExpectNear(a.dst->m_PositionValues[0], {4, 3, 2, 1});
             ExpectNear(a.dst->m_ScaleValues[0], {1, 1, 1, 0});
             // The quaternion difference is a relative rotation, so removing a rotation from
             // itself leaves the identity and not a zero quaternion.
             ExpectNear(a.dst->m_QuaternionValues[0], QuatIdentity());
         }},
        {"completion without a default only normalises the quaternions",
         [](BlendArrays& a) {
             // Length 2 stands for an unnormalised sum; dividing by it gives {0, 0, 1, 0}.
             a.dst->m_QuaternionValues[0] = {0, 0, 2, 0};
             a.dst->m_PositionValues[0] = {1, 1, 1, 1};
             // A null default is allowed, and then positions keep whatever was accumulated.
             ValueArrayCompleteWithDefault(nullptr, a.srcMask, a.weights, a.dst);
         },
         [](BlendArrays& a) {
             ExpectNear(a.dst->m_QuaternionValues[0], {0, 0, 1, 0});
             EXPECT_EQ(a.dst->m_PositionValues[0], (float4{1, 1, 1, 1}));
         }},
        {"a zero quaternion normalises to the identity",
         [](BlendArrays& a) {
             // A zero quaternion has no length to divide by, so it has to be special-cased; a
             // plain division would produce NaNs.
             a.dst->m_QuaternionValues[0] = {0, 0, 0, 0};
             ValueArrayCompleteWithDefault(nullptr, a.srcMask, a.weights, a.dst);
         },
         [](BlendArrays& a) { EXPECT_EQ(a.dst->m_QuaternionValues[0], QuatIdentity()); }},
        {"a delta a - b is added by weight",
         [](BlendArrays& a) {
             a.src->m_PositionValues[0] = {3, 3, 3, 3};
             a.other->m_PositionValues[0] = {1, 1, 1, 1};
             a.src->m_FloatValues[0] = 4;
             a.other->m_FloatValues[0] = 2;
             a.dst->m_PositionValues[0] = {1, 0, 0, 0};
             a.dst->m_FloatValues[0] = 1;
             // The weighted difference is added to what dst holds: position 1 + 0.5 * (3 - 1) = 2,
             // float 1 + 0.5 * (4 - 2) = 2.
             ValueArrayAddDelta(a.src, a.other, a.srcMask, a.dst, 0.5f);
         },
         [](BlendArrays& a) {
             ExpectNear(a.dst->m_PositionValues[0], {2, 1, 1, 1});
             EXPECT_FLOAT_EQ(a.dst->m_FloatValues[0], 2.0f);
             // Both inputs still hold their neutral rotation, so their delta is the identity and
             // dst doesn't turn.
             ExpectNear(a.dst->m_QuaternionValues[0], QuatIdentity());
         }},
        {"a triple of -1s changes nothing",
         [](BlendArrays& a) {
             // A slot of -1 means that the transform has no value of that kind, and each call must
             // skip it rather than use it as an index.
             const XformValueSlots none{-1, -1, -1};
             a.dst->m_PositionValues[0] = {1, 2, 3, 4};
             SetValueMask(a.dstMask, false);
             // Weight 1 and a cleared destination flag make a wrong write visible: the source's
             // zeros would replace {1, 2, 3, 4}.
             AccumulateXformValues(none, a.src, a.srcMask, a.dst, a.dstMask, a.weights, 1.0f);
             CompleteXformWithDefault(none, a.defaults, a.srcMask, a.weights, a.dst);
             LayerBlendXformValues(none, a.base, a.src, a.srcMask, false, a.dst, 1.0f, a.dstMask);
             SubXform(none, XformIdentity(), a.dst);
             AddXformDelta(none, XformIdentity(), XformIdentity(), a.dst, 1.0f);
             SetXformMask(none, a.dstMask, true);
         },
         [](BlendArrays& a) {
             EXPECT_EQ(a.dst->m_PositionValues[0], (float4{1, 2, 3, 4}));
             EXPECT_EQ(a.dst->m_QuaternionValues[0], QuatIdentity());
             EXPECT_FALSE(a.dstMask->m_PositionValues[0]);
         }},
        {"the triple forms reach their slots",
         [](BlendArrays& a) {
             // Every kind's single slot is 0, so the triple forms should give what the whole-array
             // forms give.
             const XformValueSlots slots{0, 0, 0};
             SetValueMask(a.dstMask, false);
             a.src->m_PositionValues[0] = {2, 0, 0, 0};
             a.defaults->m_PositionValues[0] = {0, 4, 0, 0};
             AccumulateXformValues(slots, a.src, a.srcMask, a.dst, a.dstMask, a.weights, 0.5f);
             // Accumulation leaves 0.5 * 2 = 1 in the first lane, and the default then adds 0.5 *
             // 4 = 2 in the second.
             CompleteXformWithDefault(slots, a.defaults, a.dstMask, a.weights, a.dst);
         },
         [](BlendArrays& a) { ExpectNear(a.dst->m_PositionValues[0], {1, 2, 0, 0}); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets new arrays, so values, flags and weights left by one case can't reach the
        // next.
        BlendArrays arrays;
        c.run(arrays);
        c.check(arrays);
    }
}

TEST(ValueArray, CopiesByConstantMapOnlyEntriesOfOneKind)
{
    // Every kind occurs once on each side, so all slots are 0 while the entry positions differ. A
    // copy therefore has to go through the entries' types and indices.
    TestValueConstant from({kFloatType, kIntType, kTriggerType});
    TestValueConstant to({kIntType, kFloatType, kBoolType});
    CountingAllocator allocator;
    ValueArray* src = CreateValueArray(&from.constant, allocator);
    ValueArray* dst = CreateValueArray(&to.constant, allocator);
    src->m_FloatValues[0] = 1.5f;
    src->m_IntValues[0] = 7;
    src->m_BoolValues[0] = true;
    // dst entry 0 (int) from src entry 1 (int); dst 1 (float) from src 1 (int): kinds differ.
    const int32_t map[] = {1, 1, 2};
    // This map is indexed by destination entry and holds source entries. An entry whose type
    // differs from its source's is left as it was.
    ValueArrayCopyByConstant(&from.constant, src, &to.constant, dst, map);
    EXPECT_EQ(dst->m_IntValues[0], 7);
    EXPECT_EQ(dst->m_FloatValues[0], 0.0f);
    // A trigger and a bool are different kinds.
    EXPECT_FALSE(dst->m_BoolValues[0]);

    // The other direction: indexed by source entry and holding destination entries, with -1 for no
    // target. Source entry 0, the float, goes to destination entry 1.
    const int32_t toMap[] = {1, -1, -1};
    ValueArrayCopyToConstant(&from.constant, src, &to.constant, dst, toMap);
    EXPECT_EQ(dst->m_FloatValues[0], 1.5f);
}

TEST(ValueArray, APackedArrayWithAnEmptyKindWritesZerosAndAppendsNothingForIt)
{
    TestValueConstant values({kPositionType, kBoolType});
    CountingAllocator allocator;
    ValueArray* array = CreateValueArray(&values.constant, allocator);
    array->m_PositionValues[0] = {1, 2, 3, 4};
    array->m_BoolValues[0] = true;
    size_t size = 0;
    ValueArray* packed = CopyBlob(*array, allocator, size);
    // 96 header bytes, one 16-byte position, one bool.
    EXPECT_EQ(size, 96u + 16u + 1u);
    EXPECT_EQ(packed->m_FloatCount, 0u);
    // Offset 0 is the packed form of a null pointer, so an empty kind takes no space after the
    // header.
    EXPECT_EQ(packed->m_FloatValues.GetOffset(), 0);
    // Offsets count from the pointer field itself. The field lies 8 bytes into the header and its
    // data starts at byte 96, which gives 88.
    EXPECT_EQ(packed->m_PositionValues.GetOffset(), 96 - 8);
    EXPECT_EQ(packed->m_PositionValues[0], (float4{1, 2, 3, 4}));
    EXPECT_TRUE(packed->m_BoolValues[0]);
    // The packed copy is one block, arrays included, so a single Free releases it.
    allocator.Free(packed);
    DestroyValueArray(array, allocator);
}
} // namespace
