// The evaluation step's fast form: when no animator of the batch needs
// the main thread between its evaluation and its writes, one job per
// transform hierarchy evaluates its animators and writes their transforms,
// and the main thread is left only the flags and the change notices.
#include "Runtime/Animation/Animator/AnimatorUpdateInternal.h"

namespace
{
// The writes after an animator's evaluation read each bound transform's
// place in its hierarchy (the first field after the component, just before
// its serialized rotation): fetched before the evaluation, the misses on
// the transforms, scattered over the heap, hide behind its work.
void PrefetchBoundTransforms(const AnimatorGenericBindings& bindings)
{
    for (const AnimatorTransformBinding& binding : bindings.GetTransforms())
        if (Transform* transform = binding.transform)
            __builtin_prefetch(reinterpret_cast<const char*>(&transform->SerializedLocalRotation()) - sizeof(TransformAccess));
}
} // namespace

// Evaluates the group's animators and writes each one's transforms right
// after its evaluation: no evaluation reads a transform, and no other job
// writes this hierarchy.
void AnimatorUpdate::EvaluateAndWriteJob(void* data, unsigned index)
{
    const HierarchyWrites& writes = (*static_cast<dynamic_array<HierarchyWrites>*>(data))[index];
    for (uint32_t i = 0; i < writes.count; ++i)
    {
        AnimatorJob& job = *writes.first[i];
        Animator& animator = *job.animator;
        PrefetchBoundTransforms(*animator.m_GenericBindings);
        EvaluateInputs<false>(job);
        const bool transformsChanged =
            animator.m_GenericBindings->WriteTransformsInHierarchyJob(TransformValues(*animator.m_UpdateBuffers), RootTransform(animator));
        animator.m_AvatarData.transformsWritten = true;
        *job.mainPasses = EvaluationMainPasses(job, transformsChanged);
    }
}

// Whether every bound animator of the batch may be evaluated and written
// by a job owning its transform hierarchy, decided before any evaluation
// (no script runs from here to the writes): none is humanoid (its IK
// passes run scripts between evaluation and writes), each has a transform
// hierarchy holding all its bound transforms and no receiver of the
// change notice in it. Otherwise every write stays on the main thread, so
// that the order of all writes is kept.
bool AnimatorUpdate::WritesInHierarchyJobs(dynamic_array<AnimatorJob>& jobs)
{
    for (AnimatorJob& job : jobs)
    {
        if (job.context.humanoidPass)
            return false;
        Animator& animator = *job.animator;
        if (!StillBound(animator))
            continue;
        const Transform* own = animator.GetOwnTransform();
        job.hierarchy = own != nullptr ? own->GetTransformAccess().hierarchy : nullptr;
        if (!animator.m_HasTransformHierarchy || !animator.m_GenericBindings->CanWriteTransformsInHierarchyJob(job.hierarchy, RootTransform(animator)))
            return false;
    }
    return true;
}

// The bound animators as one job per hierarchy, animators sharing one
// evaluated and written in batch order, then the trees' flags cleared and
// each changed hierarchy queued in the order the writes on the main
// thread would have queued them.
void AnimatorUpdate::EvaluateAndWriteInHierarchyJobs(dynamic_array<AnimatorJob>& jobs, const dynamic_array<uint8_t>& passes)
{
    dynamic_array<AnimatorJob*> bound(kMemTempAlloc);
    bound.reserve(jobs.size());
    for (AnimatorJob& job : jobs)
    {
        *job.mainPasses = 0;
        if (StillBound(*job.animator))
            bound.push_back(&job);
    }
    if (bound.empty())
        return;
    // Each animator's hierarchy's group, through an open-addressed table.
    uint32_t tableSize = 16;
    while (tableSize < 2 * bound.size())
        tableSize *= 2;
    struct Slot
    {
        const TransformHierarchy* hierarchy;
        uint32_t group;
    };
    dynamic_array<Slot> table(kMemTempAlloc);
    table.resize_initialized(tableSize, Slot{nullptr, 0});
    dynamic_array<uint32_t> groupOf(kMemTempAlloc);
    groupOf.resize_uninitialized(bound.size());
    dynamic_array<HierarchyWrites> groups(kMemTempAlloc);
    for (size_t i = 0; i < bound.size(); ++i)
    {
        const TransformHierarchy* hierarchy = bound[i]->hierarchy;
        uint32_t at = static_cast<uint32_t>((reinterpret_cast<uintptr_t>(hierarchy) >> 4) * 0x9E3779B1u) & (tableSize - 1);
        while (table[at].hierarchy != nullptr && table[at].hierarchy != hierarchy)
            at = (at + 1) & (tableSize - 1);
        if (table[at].hierarchy == nullptr)
        {
            table[at] = {hierarchy, static_cast<uint32_t>(groups.size())};
            groups.push_back({nullptr, 0});
        }
        groupOf[i] = table[at].group;
        ++groups[groupOf[i]].count;
    }
    dynamic_array<AnimatorJob*> ordered(kMemTempAlloc);
    ordered.resize_uninitialized(bound.size());
    uint32_t offset = 0;
    for (HierarchyWrites& group : groups)
    {
        group.first = ordered.data() + offset;
        offset += group.count;
        group.count = 0;
    }
    for (size_t i = 0; i < bound.size(); ++i)
    {
        HierarchyWrites& group = groups[groupOf[i]];
        group.first[group.count++] = bound[i];
    }
    RunForEach<&AnimatorUpdate::EvaluateAndWriteJob>(groups);
    // In batch order; a job left out above has its bits all clear.
    for (size_t i = 0; i < jobs.size(); ++i)
    {
        if ((passes[i] & kMainPassTrees) != 0)
            ClearTreeFlags(jobs[i]);
        if ((passes[i] & kMainPassQueue) != 0)
            QueueTransformHierarchy(*jobs[i].hierarchy);
    }
}
