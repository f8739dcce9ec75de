#pragma once
// A second graph of the animator suites: one clip playing into an animator
// through an output of its own, weighted against the animator's own output.
#include <gtest/gtest.h>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Director/PlayableOutput.h"

class ClipOutputIntoAnimator
{
public:
    // The clip's output takes `weight`, the animator's own 1 - weight.
    ClipOutputIntoAnimator(AnimationClip* clip, Animator* animator, float weight, const char* name)
    {
        m_Graph = GetDirectorManager()->CreateGraph();
        auto* playable = m_Graph->CreatePlayable<AnimationClipPlayable>(clip);
        m_Output = m_Graph->CreateOutput<AnimationPlayableOutput>(name);
        m_Output->SetSourcePlayable(playable);
        m_Output->SetTarget(animator);
        m_Output->SetWeight(weight);
        animator->GetOwnOutput()->SetWeight(1.0f - weight);
        m_Graph->Play();
        EXPECT_EQ(animator->GetOutputEntries().size(), 2u);
    }
    ~ClipOutputIntoAnimator()
    {
        m_Output->SetTarget(nullptr);
        GetDirectorManager()->DestroyGraph(m_Graph->GetHandle());
        GetDirectorManager()->ApplyPendingOperations();
    }
    ClipOutputIntoAnimator(const ClipOutputIntoAnimator&) = delete;
    ClipOutputIntoAnimator& operator=(const ClipOutputIntoAnimator&) = delete;

private:
    PlayableGraph* m_Graph = nullptr;
    AnimationPlayableOutput* m_Output = nullptr;
};
