/*
 * Builds clips in memory and prepares what a playable node needs to evaluate them. A test makes
 * its clips with DenseClip, hands them to Bind, and only then asks NewOutput for outputs, since
 * these are laid out by the value constant that Bind produces. Bindings, defaults and outputs come
 * from one counting allocator, while a clip's data stays in the clip's own. TearDown releases
 * everything in dependency order and then expects the counting allocator to be empty.
 */
#pragma once
// What the animation playable suites share: clips of dense curves built in
// the clip's own allocator, the clip-set bindings and evaluation context of
// an animator that plays them, and node outputs over that context.
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/ClipSetGenericBindings.h"
#include "Runtime/Animation/Gaitrix/Avatar/AvatarOps.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArrayOps.h"
#include "Runtime/Animation/Playables/AnimationPlayableEvaluation.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Tests/Runtime/Animation/ClipTestSupport.h"
#include "Tests/Support/Animation/CountingAllocator.h"

inline GenericBinding PlayableTransformBinding(uint32_t path, uint32_t attribute)
{
    GenericBinding binding;
    binding.path = path;
    binding.attribute = attribute;
    binding.typeID = NativeType::Transform.classID;
    return binding;
}

// The path keeps the value GenericBinding is constructed with, so the attribute is what tells two
// float bindings apart.
inline GenericBinding PlayableFloatBinding(uint32_t attribute)
{
    GenericBinding binding;
    binding.attribute = attribute;
    binding.typeID = NativeType::Animator.classID;
    return binding;
}

class PlayableClipFixture : public ClipObjectsTest
{
protected:
    // GoogleTest constructs a new fixture for each test, so each one gets its own director manager
    // and graph.
    PlayableClipFixture()
    {
        CreateDirectorManager();
        graph = GetDirectorManager()->CreateGraph();
    }
    ~PlayableClipFixture() override { DestroyDirectorManager(); }

    // A clip of `length` seconds whose dense curves, `curves` values a frame
    // at `rate` frames a second from time 0, animate the bindings in order.
    AnimationClip& DenseClip(std::initializer_list<GenericBinding> bindings, uint32_t curves, float rate, const std::vector<float>& samples,
                             float length = 1.0f, bool loops = false)
    {
        AnimationClip& clip = NewClip();
        gaitrix::memory::ChainedAllocator& allocator = clip.GetAllocator();
        gaitrix::ClipMuscleConstant* constant = allocator.Construct<gaitrix::ClipMuscleConstant>();
        constant->m_Clip = allocator.Construct<gaitrix::Clip>();
        gaitrix::DenseClip& dense = constant->m_Clip->m_DenseClip;
        dense.m_CurveCount = curves;
        // Samples are stored frame by frame: 6 samples of 2 curves make 3 frames, which at a rate
        // of 2 lie at 0, 0.5 and 1 second. A clip without curves gets 0 frames instead of a
        // division by zero.
        dense.m_FrameCount = curves != 0 ? int32_t(samples.size() / curves) : 0;
        dense.m_SampleRate = rate;
        dense.m_BeginTime = 0.0f;
        dense.m_SampleArraySize = uint32_t(samples.size());
        // The caller's vector may be a temporary, so the clip keeps a copy that lives as long as
        // its allocator.
        float* stored = allocator.ConstructArray<float>(samples.size());
        std::copy(samples.begin(), samples.end(), stored);
        dense.m_SampleArray = stored;
        constant->m_StartTime = 0.0f;
        // The length is set apart from the frames, so a test can make a clip stop before or after
        // its last sample.
        constant->m_StopTime = length;
        constant->m_LoopTime = loops;
        clip.m_MuscleClip = constant;
        clip.m_MuscleClipSize = sizeof(gaitrix::ClipMuscleConstant);
        for (const GenericBinding& binding : bindings)
            clip.m_ClipBindingConstant.genericBindings.push_back(binding);
        return clip;
    }

    // Events are appended as given, without sorting; a test that needs them in time order adds
    // them in that order.
    void AddEvent(AnimationClip& clip, float time)
    {
        AnimationEvent event;
        event.time = time;
        clip.m_Events.push_back(event);
    }

    // Binds the clips as an animator would: their union, defaults of 0 and
    // the root's slots by path hash 0.
    void Bind(std::initializer_list<AnimationClip*> list)
    {
        std::vector<AnimationClip*> pointers(list);
        bindings = BuildClipSetGenericBindings(pointers.data(), pointers.size(), allocator);
        ASSERT_NE(bindings, nullptr);
        const gaitrix::ValueArrayConstant* constant = bindings->clipSet->valueConstant;
        defaults = gaitrix::CreateValueArray(constant, allocator);
        context.clipSet = bindings->clipSet;
        context.defaultValues = defaults;
        // m_Index counts within a value's own type, so the root's position and rotation can both
        // be slot 0. A root part that no clip animates leaves its slot as the context was
        // constructed.
        for (uint32_t v = 0; v < constant->m_Count; ++v)
        {
            const gaitrix::ValueConstant& value = constant->m_ValueArray[v];
            if (value.m_ID != 0)
                continue;
            if (value.m_Type == gaitrix::kPositionType)
                context.rootSlots.tIndex = int32_t(value.m_Index);
            if (value.m_Type == gaitrix::kQuaternionType)
                context.rootSlots.qIndex = int32_t(value.m_Index);
            if (value.m_Type == gaitrix::kScaleType)
                context.rootSlots.sIndex = int32_t(value.m_Index);
        }
    }

    // Bind has to come first. The fixture keeps the output and destroys it in TearDown, so a test
    // must not do so itself.
    AnimationNodeOutput* NewOutput(bool rootMotion = false, bool human = false)
    {
        outputs.push_back(gaitrix::CreateAnimationNodeOutput(bindings->clipSet->valueConstant, rootMotion, human, false, allocator));
        return outputs.back();
    }

    void TearDown() override
    {
        for (AnimationNodeOutput* output : outputs)
            gaitrix::DestroyAnimationNodeOutput(output, allocator);
        // The graph's playables free their bindings before the clips go.
        GetDirectorManager()->DestroyGraph(graph->GetHandle());
        GetDirectorManager()->ApplyPendingOperations();
        gaitrix::DestroyValueArray(defaults, allocator);
        DestroyClipSetGenericBindings(bindings, allocator);
        // Anything a test itself takes from this allocator has to be returned by now as well.
        EXPECT_EQ(allocator.LiveCount(), 0u);
        ClipObjectsTest::TearDown();
    }

    PlayableGraph* graph = nullptr;
    CountingAllocator allocator;
    ClipSetGenericBindings* bindings = nullptr;
    gaitrix::ValueArray* defaults = nullptr;
    AnimationPlayableEvaluationConstant context;
    AnimationPlayableEvaluationInput input;
    std::vector<AnimationNodeOutput*> outputs;
};
