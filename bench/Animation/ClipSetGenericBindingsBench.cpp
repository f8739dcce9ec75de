/*
 * Compares two ways to merge the bindings of 20 clips into one ordered union with an index table
 * for each clip. One row calls BuildClipSetGenericBindings, the other does the work with standard
 * containers. Both read the same clips, which are made once on first use and hold bindings and a
 * curve count but no curve data. An iteration counts 20 * 500 = 10000 bindings.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/ClipSetGenericBindings.h"
#include "Runtime/Animation/DistinctBindingTable.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "bench/Support/BenchObjectModel.h"

namespace
{
// An animator's clips: 20 clips of 500 sampled bindings, most of them shared
// (a skeleton of 100 transforms, three channels each, and 200 floats of which
// every clip animates its own window).
constexpr int kClips = 20;
constexpr int kBindingsPerClip = 500;

// The first 300 bindings do not depend on the clip, so all clips share them. Three neighbours form
// one transform: i = 0, 1 and 2 have the same path and attributes 1, 2 and 3.
GenericBinding MakeBinding(int clip, int i)
{
    GenericBinding binding;
    if (i < 300)
    {
        binding.path = 0x9E3779B9u * uint32_t(i / 3 + 1);
        binding.attribute = uint32_t(i % 3 + 1);
        binding.typeID = NativeType::Transform.classID;
    }
    else
    {
        // The window moves by ten per clip: clip 0 uses numbers 300 to 499, clip 1 uses 310 to 509
        // and clip 19 uses 490 to 689. The multiplier is odd, so different numbers stay different
        // after the 32-bit wrap, which leaves 390 distinct attributes in the union.
        binding.attribute = 0x85EBCA6Bu * uint32_t(i + clip * 10);
        binding.typeID = NativeType::Renderer.classID;
    }
    return binding;
}

uint32_t CurveCount(const GenericBinding& binding) { return uint32_t(BindingCurveCount(binding)); }

struct ClipSet
{
    ClipSet()
    {
        StartBenchObjectModel();
        for (int c = 0; c < kClips; ++c)
        {
            AnimationClip* clip = static_cast<AnimationClip*>(
                Object::CreateFromType(AnimationClip::GetTypeRecordStatic(), kInstanceIDNone, kMemAnimation, kCreateObjectDefault));
            // The constants are constructed in the clip's own allocator because the clip keeps the
            // pointer to them.
            gaitrix::memory::ChainedAllocator& allocator = clip->GetAllocator();
            gaitrix::ClipMuscleConstant* constant = allocator.Construct<gaitrix::ClipMuscleConstant>();
            constant->m_Clip = allocator.Construct<gaitrix::Clip>();
            uint32_t curves = 0;
            for (int i = 0; i < kBindingsPerClip; ++i)
            {
                clip->m_ClipBindingConstant.genericBindings.push_back(MakeBinding(c, i));
                curves += CurveCount(clip->m_ClipBindingConstant.genericBindings.back());
            }
            // A binding can take more than one curve, so the clip has to declare the sum of the
            // curve counts and not the number of bindings.
            constant->m_Clip->m_DenseClip.m_CurveCount = curves;
            clip->m_MuscleClip = constant;
            clip->m_MuscleClipSize = sizeof(gaitrix::ClipMuscleConstant);
            clips.push_back(clip);
        }
    }
    std::vector<AnimationClip*> clips;
};

ClipSet& Clips()
{
    // The first call starts the object model and creates the clips. Both rows call this before
    // their timed loop.
    static ClipSet set;
    return set;
}

void BuildWithClipSetGenericBindings(benchmark::State& state)
{
    ClipSet& set = Clips();
    gaitrix::memory::GaitrixAllocator allocator;
    for (auto _ : state)
    {
        ClipSetGenericBindings* bindings = BuildClipSetGenericBindings(set.clips.data(), set.clips.size(), allocator);
        benchmark::DoNotOptimize(bindings);
        // Freeing is part of the measured time here, as it is in the other row, whose containers
        // are destroyed at the end of each iteration.
        DestroyClipSetGenericBindings(bindings, allocator);
    }
    state.SetItemsProcessed(state.iterations() * kClips * kBindingsPerClip);
}

// The peer: the same union through the standard hash set, the same order by a
// sort, and the same per-clip index tables by a lookup per binding.
struct BindingHash
{
    // Equal bindings must have equal hashes. Both rotation attributes therefore give one value, so
    // that such a pair on the same path meets in one bucket and BindingEqual decides. The type is
    // left out of the hash, which costs at most a collision.
    size_t operator()(const GenericBinding& b) const
    {
        const bool rotation = b.attribute == kBindTransformRotation || b.attribute == kBindTransformEuler;
        return b.path ^ (rotation ? 0x20002u : b.attribute * 65537u);
    }
};
struct BindingEqual
{
    bool operator()(const GenericBinding& a, const GenericBinding& b) const { return SameUnionBinding(a, b); }
};

void BuildWithStdSet(benchmark::State& state)
{
    ClipSet& set = Clips();
    for (auto _ : state)
    {
        // Of several equal bindings the set keeps the first one inserted, so the order of the
        // clips decides which stands for the rest.
        std::unordered_set<GenericBinding, BindingHash, BindingEqual> unionSet;
        for (AnimationClip* clip : set.clips)
            for (const GenericBinding& binding : clip->m_ClipBindingConstant.genericBindings)
                unionSet.insert(binding);
        std::vector<GenericBinding> sorted(unionSet.begin(), unionSet.end());
        // A hash set has no defined order, so the sort by type, attribute and path is what makes
        // the union's order repeatable.
        std::sort(sorted.begin(), sorted.end(), [](const GenericBinding& a, const GenericBinding& b) {
            if (a.typeID != b.typeID)
                return a.typeID < b.typeID;
            if (a.attribute != b.attribute)
                return a.attribute < b.attribute;
            return a.path < b.path;
        });
        // Uses the same equality as the set, so a clip's binding finds its slot even when an equal
        // one from an earlier clip was kept.
        std::unordered_map<GenericBinding, int32_t, BindingHash, BindingEqual> indexOf;
        for (size_t i = 0; i < sorted.size(); ++i)
            indexOf.emplace(sorted[i], int32_t(i));
        std::vector<std::vector<int16_t>> tables;
        for (AnimationClip* clip : set.clips)
        {
            // Stays -1 where this clip does not animate a binding of the union.
            std::vector<int16_t> table(sorted.size(), -1);
            int16_t k = 0;
            for (const GenericBinding& binding : clip->m_ClipBindingConstant.genericBindings)
            {
                // The lookup cannot miss, as every binding went into the union above. The entry is
                // the binding's first curve, not its ordinal: after a binding of three curves at 0
                // the next one gets 3. The running index has to fit in 16 bits.
                table[size_t(indexOf.find(binding)->second)] = k;
                k = int16_t(k + CurveCount(binding));
            }
            tables.push_back(std::move(table));
        }
        benchmark::DoNotOptimize(tables.data());
    }
    state.SetItemsProcessed(state.iterations() * kClips * kBindingsPerClip);
}
} // namespace

BENCHMARK(BuildWithClipSetGenericBindings)->Name("Animation/ClipSetGenericBindings/kestu")->Unit(benchmark::kMicrosecond);
BENCHMARK(BuildWithStdSet)->Name("Animation/ClipSetGenericBindings/stdset")->Unit(benchmark::kMicrosecond);
