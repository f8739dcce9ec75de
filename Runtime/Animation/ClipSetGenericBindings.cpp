/*
 * Merges the bindings of several clips into one ordered list and records, per clip, which of its
 * curves feeds each merged value. Each clip's bindings first go into one table, which settles
 * whether an entry varies or stays constant; sorting and numbering need that pass complete. The
 * per-clip index arrays and the value array are then filled from the numbered entries, so both use
 * the same slots. Scratch lists live in temporary memory, while the blocks the result owns come
 * from the caller's allocator and go back to that same allocator when the record is destroyed.
 */
#include "Runtime/Animation/ClipSetGenericBindings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/DistinctBindingTable.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArrayOps.h"
#include "Runtime/Animation/Gaitrix/Values/ValueNames.h"
#include "Runtime/Core/Objects/NativeTypes.h"

using gaitrix::ClipSetCurveIndices;
using gaitrix::ClipCurveIndices;
using gaitrix::ClipMuscleConstant;
using gaitrix::memory::Allocator;

namespace
{
// Constants of the same value that differ by no more than this stay one default.
constexpr float kConstantTolerance = 0.000001f;
// The set's parameter, the animation core's.
constexpr int32_t kClipSetParameter = 4;
// The animator's own parameter bindings on its class carry this custom kind.
constexpr uint8_t kAnimatorParameterCustomType = 8;
// The rotation-order codes of Euler bindings start here.
constexpr int kEulerOrderBase = 10;
// Root and motion entries of the index array.
constexpr size_t kRootMotionIndexEntries = gaitrix::kFirstHumanCurveIndex;
// With pointers and size_t of 8 bytes a ClipCurves takes 56 bytes, so 35 clips (1960 bytes) fit
// here and 36 (2016 bytes) go to the heap.
constexpr size_t kStackScratchBytes = 1992;

// What one clip's muscle clip holds: s + d sampled curves, then c constant ones.
struct ClipCurves
{
    // Null marks a clip that takes no part; the fill pass tests this field to skip it.
    const ClipMuscleConstant* constant;
    // Borrowed from the clip, as are the other pointers here, so the clip has to stay unchanged
    // while the build runs.
    const dynamic_array<GenericBinding>* bindings;
    // A curve index below this one is streamed or dense; from here on, index minus sampled finds
    // the value in constants.
    uint64_t sampled;
    uint64_t total;
    const float* constants;
    uint64_t constantCount;
    // Where this clip's bindings start in the list of union entries.
    size_t firstEntry;
};

// Expects a clip that has a muscle clip, since its constant is read without a test. With no clip
// data the counts stay 0, so every index-array entry reads as -1.
ClipCurves ReadClipCurves(const AnimationClip& clip)
{
    ClipCurves curves{};
    curves.constant = clip.GetMuscleClip();
    curves.bindings = &clip.m_ClipBindingConstant.genericBindings;
    const gaitrix::Clip* data = curves.constant->m_Clip.Get();
    if (data != nullptr)
    {
        curves.sampled = uint64_t(data->m_StreamedClip.curveCount) + data->m_DenseClip.m_CurveCount;
        curves.constantCount = data->m_ConstantClip.dataSize;
        curves.constants = data->m_ConstantClip.data.Get();
        // Without a value block the count has to be 0, or AddBindingValues would read through
        // null. The total then covers the sampled curves alone.
        if (curves.constants == nullptr)
            curves.constantCount = 0;
        curves.total = curves.sampled + curves.constantCount;
    }
    return curves;
}

// An index-array entry counts only when it names a curve the clip has: the
// entries are data, and the evaluation sizes and indexes clip memory by them.
int64_t IndexArrayEntry(const ClipCurves& curves, size_t i)
{
    const int32_t entry = curves.constant->m_IndexArray[i];
    return entry >= 0 && uint64_t(entry) < curves.total ? entry : -1;
}

// Folds one clip's curves, starting at curve k, into the union entry. The state only moves from
// unset to constant to varying, so a single varying clip settles it wherever that clip stands in
// the list.
void AddBindingValues(DistinctBinding& entry, const ClipCurves& curves, uint64_t k)
{
    if (k < curves.sampled)
    {
        entry.state = kClipBindingVarying;
        return;
    }
    // Only transform bindings can stay constant. Others count as varying even when their value
    // never changes, so defaults are kept for transforms alone.
    if (!IsTransformBinding(entry.binding) || entry.state == kClipBindingVarying)
    {
        entry.state = kClipBindingVarying;
        return;
    }
    const int count = BindingCurveCount(entry.binding);
    // With 10 sampled curves, a binding at k = 12 has its constants from value 2 on.
    const uint64_t first = k - curves.sampled;
    // Values past the clip's constants cannot be shown constant.
    if (first + count > curves.constantCount)
    {
        entry.state = kClipBindingVarying;
        return;
    }
    const float* values = curves.constants + first;
    if (entry.state == kClipBindingUnset)
    {
        entry.state = kClipBindingConstant;
        std::copy(values, values + count, entry.constants);
        return;
    }
    // Later clips are compared with the first constants held, which are not updated, so small
    // steps from clip to clip cannot add up unnoticed: 0, 0.0000008 and 0.0000016 end as varying.
    for (int i = 0; i < count; ++i)
    {
        if (std::fabs(values[i] - entry.constants[i]) > kConstantTolerance)
        {
            entry.state = kClipBindingVarying;
            return;
        }
    }
}

// Quaternion and Euler rotations share a rank, so within one state all rotations sort together by
// path, whichever form they have.
int TransformAttributeRank(uint32_t attribute)
{
    switch (attribute)
    {
    case kBindTransformPosition:
        return 0;
    case kBindTransformRotation:
    case kBindTransformEuler:
        return 1;
    case kBindTransformScale:
        return 2;
    default:
        return 3;
    }
}

uint32_t RotationAsQuaternion(uint32_t attribute) { return attribute == kBindTransformEuler ? kBindTransformRotation : attribute; }

// Varying first, transforms before the rest, then a fixed field order.
bool UnionOrder(const DistinctBinding& left, const DistinctBinding& right)
{
    // Only transforms can be constant, so the sorted list runs varying transforms, then all other
    // bindings, then constant transforms.
    if (left.state != right.state)
        return left.state > right.state;
    const GenericBinding& a = left.binding;
    const GenericBinding& b = right.binding;
    const bool aTransform = IsTransformBinding(a);
    if (aTransform != IsTransformBinding(b))
        return aTransform;
    if (aTransform)
    {
        const int aRank = TransformAttributeRank(a.attribute);
        const int bRank = TransformAttributeRank(b.attribute);
        if (aRank != bRank)
            return aRank < bRank;
        return a.path < b.path;
    }
    if (a.typeID != b.typeID)
        return a.typeID < b.typeID;
    if (a.isPPtrCurve != b.isPPtrCurve)
        return a.isPPtrCurve < b.isPPtrCurve;
    if (a.customType != b.customType)
        return a.customType < b.customType;
    if (a.path != b.path)
        return a.path < b.path;
    if (a.script.GetInstanceID() != b.script.GetInstanceID())
        return a.script.GetInstanceID() < b.script.GetInstanceID();
    return RotationAsQuaternion(a.attribute) < RotationAsQuaternion(b.attribute);
}

// Decides which index array a binding uses. None means no slot: transform attributes not listed
// here, and the animator's own parameters, which are also left out of the float list.
int32_t UnionKind(const GenericBinding& binding)
{
    if (IsTransformBinding(binding))
    {
        switch (binding.attribute)
        {
        case kBindTransformPosition:
            return kClipBindingPosition;
        case kBindTransformScale:
            return kClipBindingScale;
        case kBindTransformRotation:
        case kBindTransformEuler:
            return kClipBindingRotation;
        default:
            return kClipBindingNone;
        }
    }
    // Tested before the animator case, so an object-reference curve on the animator gets a slot
    // whatever its custom type.
    if (binding.isPPtrCurve != 0)
        return kClipBindingObjectReference;
    if (binding.typeID == NativeType::Animator.classID && binding.customType == kAnimatorParameterCustomType)
        return kClipBindingNone;
    return kClipBindingFloat;
}

// One running counter per kind; its value before the increment is the binding's slot within that
// kind.
struct KindCounts
{
    int32_t position = 0;
    int32_t rotation = 0;
    int32_t scale = 0;
    int32_t floats = 0;
    int32_t objects = 0;

    int32_t& For(int32_t kind)
    {
        switch (kind)
        {
        case kClipBindingPosition:
            return position;
        case kClipBindingRotation:
            return rotation;
        case kClipBindingScale:
            return scale;
        case kClipBindingObjectReference:
            return objects;
        // The none kind would land here too and use up a float slot, so callers test for it first.
        default:
            return floats;
        }
    }
};

// Copies bytes, so T has to be trivially copyable and need no more than 4-byte alignment. Null
// stands for an empty list as well as for a failed allocation.
template <class T>
T* CopyToAllocator(const dynamic_array<T>& list, Allocator& allocator)
{
    if (list.empty())
        return nullptr;
    T* block = static_cast<T*>(allocator.Allocate(sizeof(T) * list.size(), 4));
    if (block != nullptr)
        std::memcpy(static_cast<void*>(block), list.data(), sizeof(T) * list.size());
    return block;
}

// Slots start at -1, meaning that the clip has no curve for the value; Store then overwrites those
// the clip does feed. A kind without bindings gets null, which Store accepts.
int16_t* AllocateIndices(int32_t count, Allocator& allocator)
{
    if (count <= 0)
        return nullptr;
    int16_t* indices = static_cast<int16_t*>(allocator.Allocate(sizeof(int16_t) * size_t(count), alignof(int16_t)));
    if (indices != nullptr)
        std::fill(indices, indices + count, int16_t(-1));
    return indices;
}

// Curve 32767 is still stored, while 32768 leaves the -1 in place.
void Store(int16_t* indices, int32_t index, int64_t value)
{
    // A curve past the int16 range cannot be named; the value stays unbound.
    if (indices != nullptr && index >= 0 && value <= std::numeric_limits<int16_t>::max())
        indices[index] = static_cast<int16_t>(value);
}

// `entryOf` holds, for each of the clip's bindings, its union entry as the
// union pass found it, so no binding is looked up twice.
void FillClipEntry(ClipCurveIndices& entry, const ClipCurves& curves, const DistinctBinding* entries, const int32_t* entryOf,
                   const KindCounts& counts, Allocator& allocator)
{
    // Sized by the counts of the whole set, not of this clip, so a slot means the same value in
    // each clip's arrays. The quaternion and Euler arrays share their slots, and the clip's own
    // binding attribute picks the one to fill.
    entry.positionIndices = AllocateIndices(counts.position, allocator);
    entry.quaternionIndices = AllocateIndices(counts.rotation, allocator);
    entry.eulerIndices = AllocateIndices(counts.rotation, allocator);
    entry.rotationOrders = AllocateIndices(counts.rotation, allocator);
    entry.scaleIndices = AllocateIndices(counts.scale, allocator);
    entry.floatIndices = AllocateIndices(counts.floats, allocator);
    entry.intIndices = AllocateIndices(counts.objects, allocator);
    int64_t k = 0;
    int64_t needed = 0;
    for (const GenericBinding& binding : *curves.bindings)
    {
        // Advances for each binding, used or not, to stay in step with the clip's list.
        const DistinctBinding* found = &entries[*entryOf++];
        // A binding whose curves run past the clip's names none: the binding
        // list is data, and the evaluation indexes the clip's samples by it.
        const bool inClip = uint64_t(k) + uint64_t(BindingCurveCount(binding)) <= curves.total;
        switch (inClip ? found->kind : kClipBindingNone)
        {
        case kClipBindingPosition:
            Store(entry.positionIndices, found->index, k);
            break;
        case kClipBindingScale:
            Store(entry.scaleIndices, found->index, k);
            break;
        case kClipBindingRotation:
            if (binding.attribute == kBindTransformEuler)
            {
                Store(entry.eulerIndices, found->index, k);
                // The order is stored less its base: custom type 14 gives 4.
                Store(entry.rotationOrders, found->index, int64_t(binding.customType) - kEulerOrderBase);
            }
            else
            {
                Store(entry.quaternionIndices, found->index, k);
            }
            break;
        case kClipBindingFloat:
            Store(entry.floatIndices, found->index, k);
            break;
        case kClipBindingObjectReference:
            Store(entry.intIndices, found->index, k);
            break;
        default:
            break;
        }
        // Skipped bindings advance k too, since a clip's curves lie back to back in binding order.
        // Bindings of 3, 4 and 1 curves start at 0, 3 and 7; if only the first two vary, needed
        // ends at 7.
        k += BindingCurveCount(binding);
        if (found->state == kClipBindingVarying)
            needed = k;
    }
    // The index array may name curves past the last varying binding, and those count as needed
    // too: needed 7 with a largest entry of 9 gives 10. With neither, the result is 0.
    int64_t largest = -1;
    for (size_t i = 0; i < gaitrix::kClipIndexArrayCapacity; ++i)
        largest = std::max(largest, IndexArrayEntry(curves, i));
    entry.neededCurveCount = static_cast<int32_t>(std::min<int64_t>(std::max(needed, largest + 1), std::numeric_limits<int32_t>::max()));
}

// Lays the values out as floats, then objects, then transforms. The first two are named by
// attribute, transforms by path, and each carries its slot within its kind. These slots match the
// ones in the union entries only because the lists were filled in the same sorted order.
gaitrix::ValueArrayConstant* BuildValueConstant(const dynamic_array<GenericBinding>& floats, const dynamic_array<GenericBinding>& objects,
                                                const dynamic_array<DistinctBinding>& transforms, Allocator& allocator)
{
    const uint32_t count = static_cast<uint32_t>(floats.size() + objects.size() + transforms.size());
    gaitrix::ValueArrayConstant* constant = gaitrix::CreateValueArrayConstant(gaitrix::kFloatType, count, allocator);
    if (constant == nullptr || count == 0)
        return constant;
    gaitrix::ValueConstant* values = constant->m_ValueArray.Get();
    uint32_t v = 0;
    for (size_t i = 0; i < floats.size(); ++i)
        values[v++] = {floats[i].attribute, gaitrix::kFloatType, uint32_t(i)};
    for (size_t i = 0; i < objects.size(); ++i)
        values[v++] = {objects[i].attribute, gaitrix::kIntType, uint32_t(i)};
    // Counts the slots again from 0: a run of position, position, rotation gets 0, 1 and 0.
    KindCounts running;
    for (const DistinctBinding& entry : transforms)
    {
        // Transform bindings of other attributes have no slot but keep their place.
        const uint32_t type = entry.kind == kClipBindingNone ? gaitrix::kUnusedValueType : uint32_t(entry.kind);
        const uint32_t index = entry.kind == kClipBindingNone ? 0u : uint32_t(running.For(entry.kind)++);
        values[v++] = {entry.binding.path, type, index};
    }
    return constant;
}

// Two pointer arrays per clip, on the stack while small.
class ClipScratch
{
public:
    // Records are built zeroed in raw memory, so clips skipped later keep their null constant.
    // m_Curves points into this object or its heap block, so a copied object would still refer to
    // the first one's storage.
    explicit ClipScratch(size_t clipCount) : m_Heap(kMemTempAlloc)
    {
        void* block = m_Stack;
        if (sizeof(ClipCurves) * clipCount > kStackScratchBytes)
        {
            m_Heap.resize_uninitialized(clipCount);
            block = m_Heap.data();
        }
        m_Curves = static_cast<ClipCurves*>(block);
        for (size_t i = 0; i < clipCount; ++i)
            new (m_Curves + i) ClipCurves();
    }
    ClipCurves& operator[](size_t i) { return m_Curves[i]; }

private:
    alignas(ClipCurves) unsigned char m_Stack[kStackScratchBytes];
    dynamic_array<ClipCurves> m_Heap;
    ClipCurves* m_Curves;
};
} // namespace

// Works in passes that cannot be swapped: collect all clips, sort, number the entries, then fill
// each clip's arrays. Returns null when the set or the result record cannot be allocated.
ClipSetGenericBindings* BuildClipSetGenericBindings(AnimationClip* const* clips, size_t clipCount, Allocator& allocator)
{
    ClipScratch curves(clipCount);
    ClipSetCurveIndices* set = gaitrix::CreateClipSetCurveIndices(static_cast<uint32_t>(clipCount), allocator);
    if (set == nullptr)
        return nullptr;
    set->parameter = kClipSetParameter;

    DistinctBindingTable unionSet;
    dynamic_array<int32_t> entryOf(kMemTempAlloc);
    for (size_t i = 0; i < clipCount; ++i)
    {
        AnimationClip* clip = clips[i];
        // Recorded before the test below, so entry i stands for clips[i] even when that clip is
        // skipped.
        set->entries[i].clip = clip;
        if (clip == nullptr || !clip->HasMuscleClip())
            continue;
        curves[i] = ReadClipCurves(*clip);
        for (size_t e = 0; e < kRootMotionIndexEntries; ++e)
        {
            // One clip with a usable root or motion curve sets the flag for the whole set.
            if (IndexArrayEntry(curves[i], e) != -1)
                set->hasRootMotion = 1;
        }
        const dynamic_array<PPtr<Object>>& references = clip->m_ClipBindingConstant.pptrCurveMapping;
        // Points into the clip's own reference array and not to a copy, so the set depends on the
        // clip keeping that array alive and in place.
        set->entries[i].discreteValues = references.empty() ? nullptr : reinterpret_cast<const int32_t*>(references.data());
        set->entries[i].discreteValueCount = static_cast<uint32_t>(references.size());
        // Taken before this clip's bindings are pushed; FillClipEntry later walks on from here in
        // the same order.
        curves[i].firstEntry = entryOf.size();
        uint64_t k = 0;
        for (const GenericBinding& binding : *curves[i].bindings)
        {
            DistinctBinding& held = unionSet.Insert(binding);
            // Kept as an index because a later Insert may grow the table and move its entries.
            entryOf.push_back(static_cast<int32_t>(&held - unionSet.Entries().data()));
            AddBindingValues(held, curves[i], k);
            k += BindingCurveCount(binding);
        }
    }

    // The entries are ordered through their indices: they stay where the
    // clips' bindings point at them, and no entry is copied to be sorted.
    dynamic_array<DistinctBinding>& entries = unionSet.Entries();
    // Sorting has to wait for the last clip, which can still turn a constant entry varying and so
    // change its place.
    dynamic_array<int32_t> order(kMemTempAlloc);
    order.resize_uninitialized(entries.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int32_t>(i);
    // Entries the order cannot tell apart keep the order the clips met them in.
    std::sort(order.begin(), order.end(), [&entries](int32_t a, int32_t b) {
        const DistinctBinding& left = entries[size_t(a)];
        const DistinctBinding& right = entries[size_t(b)];
        return UnionOrder(left, right) || (!UnionOrder(right, left) && a < b);
    });

    KindCounts counts;
    dynamic_array<GenericBinding> floats(kMemTempAlloc);
    dynamic_array<GenericBinding> objects(kMemTempAlloc);
    dynamic_array<DistinctBinding> transforms(kMemTempAlloc);
    dynamic_array<ClipSetTransformBinding> transformList(kMemTempAlloc);
    dynamic_array<float> defaults(kMemTempAlloc);
    uint64_t animatedTransforms = 0;
    for (int32_t position : order)
    {
        DistinctBinding& entry = entries[size_t(position)];
        entry.kind = UnionKind(entry.binding);
        // Slots follow the sorted order, so within a kind varying transforms come before constant
        // ones. Kind and index have to be set before the entry is copied into transforms, because
        // BuildValueConstant reads the kind from that copy.
        entry.index = entry.kind == kClipBindingNone ? -1 : counts.For(entry.kind)++;
        if (IsTransformBinding(entry.binding))
        {
            transforms.push_back(entry);
            transformList.push_back({entry.binding.path, entry.binding.attribute});
            // Varying transforms come first, so the list size after the last of them is the length
            // of the animated prefix. Constant ones add their values instead: one varying and two
            // constant positions, of three curves each, give a prefix of 1 and 6 defaults.
            if (entry.state == kClipBindingVarying)
                animatedTransforms = transformList.size();
            else
                defaults.insert(defaults.end(), entry.constants, entry.constants + BindingCurveCount(entry.binding));
        }
        else if (entry.kind == kClipBindingObjectReference)
        {
            objects.push_back(entry.binding);
        }
        else if (entry.kind == kClipBindingFloat)
        {
            floats.push_back(entry.binding);
        }
    }

    for (size_t i = 0; i < clipCount; ++i)
    {
        // Runs only after the numbering loop, since the arrays are sized by the final counts and
        // filled by the entries' final slots.
        if (curves[i].constant != nullptr)
            FillClipEntry(set->entries[i], curves[i], entries.data(), entryOf.data() + curves[i].firstEntry, counts, allocator);
    }

    set->valueConstant = BuildValueConstant(floats, objects, transforms, allocator);
    const int32_t gravity = gaitrix::FindValueIndex(set->valueConstant, gaitrix::GetValueNameID(gaitrix::kGravityWeightValueName));
    // The search result is a place in the combined value array, whereas the stored index is the
    // slot within the value's own kind. -1 means the set has no such value.
    set->gravityWeightIndex = gravity >= 0 ? int32_t(set->valueConstant->m_ValueArray[gravity].m_Index) : -1;

    ClipSetGenericBindings* result = static_cast<ClipSetGenericBindings*>(allocator.Allocate(sizeof(ClipSetGenericBindings), 8));
    if (result == nullptr)
    {
        // No result record owns the set yet, so it has to be released here.
        gaitrix::DestroyClipSetCurveIndices(set, allocator);
        return nullptr;
    }
    result->floatBindingCount = floats.size();
    result->floatBindings = CopyToAllocator(floats, allocator);
    result->objectBindingCount = objects.size();
    result->objectBindings = CopyToAllocator(objects, allocator);
    result->animatedTransformCount = animatedTransforms;
    result->transformBindingCount = transformList.size();
    result->transformBindings = CopyToAllocator(transformList, allocator);
    result->defaultValueCount = defaults.size();
    result->defaultValues = CopyToAllocator(defaults, allocator);
    // From here on the record owns the set, and DestroyClipSetGenericBindings releases both.
    result->clipSet = set;
    return result;
}

ClipSetGenericBindings* BuildClipSetGenericBindingsFromReferences(const InstanceID* clipInstanceIDs, size_t clipCount, Allocator& allocator)
{
    // Keeps one position per ID, null or not, so entries of the set line up with the caller's
    // list.
    dynamic_array<AnimationClip*> clips(clipCount, kMemTempAlloc);
    for (size_t i = 0; i < clipCount; ++i)
        clips[i] = PPtr<AnimationClip>(clipInstanceIDs[i]).Get();
    return BuildClipSetGenericBindings(clips.data(), clipCount, allocator);
}

// Needs the allocator the record was built with. The record itself goes last because its pointers
// are read until then; lists that were empty reach Free as null.
void DestroyClipSetGenericBindings(ClipSetGenericBindings* bindings, Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    allocator.Free(bindings->floatBindings);
    allocator.Free(bindings->objectBindings);
    allocator.Free(bindings->transformBindings);
    allocator.Free(bindings->defaultValues);
    gaitrix::DestroyClipSetCurveIndices(bindings->clipSet, allocator);
    allocator.Free(bindings);
}
