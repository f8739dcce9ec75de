#pragma once
#include <cstdint>

#include "Runtime/Core/Utilities/Inlining.h"
#include "Runtime/Director/Playable.h"

// How deep a walk goes on its own levels before it starts a fresh walk for
// the subtree below: enough for every graph the engine builds, and a bound
// on the stack a job's walk takes.
constexpr int kPlayableWalkLevels = 32;

// The lines of the fields a visitor reads of each input (the first 104
// bytes): the inputs are read right after the visitor's work on their
// parent, so fetching them first hides their misses behind that work.
// Forced inline: as a call of its own, a function doing nothing but
// prefetches would be dropped as doing nothing.
KESTU_FORCE_INLINE inline void PrefetchPlayableInputs(const Playable& playable)
{
    for (const PlayablePort& input : playable.GetConnections().inputs)
        if (PortHoldsPlayable(input.playable))
        {
            __builtin_prefetch(input.playable);
            __builtin_prefetch(reinterpret_cast<const char*>(input.playable) + 64);
            __builtin_prefetch(reinterpret_cast<const char*>(input.playable) + 103);
        }
}

// The walk of VisitPlayableTree with its visitor known where it is compiled:
// the director's prepare walk runs it for every playable of every graph each
// frame, and the call through a pointer per node costs more than most
// visitors' work. `visitor(node)` answers whether to descend.
//
// Depth first in input order, on a stack of levels of its own rather than by
// recursion: a call per node cost more than the visitor's work. A level holds
// the effective weight, speed and play state its playable was reached with,
// from which each of its inputs' values are made before the input's visit.
// The frame ends with the top's values again; the top's changed flag gathers
// every node's.
template <class Visitor>
void WalkPlayableTree(Visitor& visitor, PlayableTreeNode& top)
{
    FrameData& frame = *top.frame;
    if (top.parent == nullptr)
    {
        Playable* root = top.playable;
        frame.rootTime = root->GetTime();
        if (frame.effectivePlayState == 1)
            frame.effectivePlayState = root->GetPlayState();
        frame.effectiveSpeed = static_cast<float>(root->GetSpeed());
        frame.effectiveWeight = frame.inputWeight = top.weight;
    }
    PrefetchPlayableInputs(*top.playable);
    if (!visitor(top))
        return;

    struct Level
    {
        Playable* playable;
        uint32_t nextInput;
        float weight;
        float speed;
        int32_t playState;
    };
    Level levels[kPlayableWalkLevels];
    Level* level = levels;
    Level* const deepest = levels + kPlayableWalkLevels - 1;
    *level = {top.playable, 0, frame.effectiveWeight, frame.effectiveSpeed, frame.effectivePlayState};
    bool changed = false;
    for (;;)
    {
        Playable* playable = level->playable;
        // A visitor may run script code that reconnects any playable of the
        // path: the ports are asked again for every input.
        Playable* child = nullptr;
        float w = 0.0f;
        for (;;)
        {
            const dynamic_array<PlayablePort>& ports = playable->GetConnections().inputs;
            if (level->nextInput >= ports.size())
                break;
            const PlayablePort& port = ports[level->nextInput++];
            if (PortHoldsPlayable(port.playable))
            {
                child = port.playable;
                w = port.weight;
                break;
            }
        }
        if (child == nullptr)
        {
            if (level == levels)
                break;
            --level;
            continue;
        }
        frame.inputWeight = w;
        frame.effectiveWeight = level->weight * w;
        frame.effectiveSpeed = level->speed * static_cast<float>(child->GetSpeed());
        frame.effectivePlayState = level->playState == 1 && child->GetPlayState() == 1 ? 1 : 0;
        PlayableTreeNode node = {top.frame, child, playable, w, false};
        if (level == deepest)
        {
            WalkPlayableTree(visitor, node);
            changed |= node.changed;
            continue;
        }
        PrefetchPlayableInputs(*child);
        const bool descend = visitor(node);
        changed |= node.changed;
        if (descend)
            *++level = {child, 0, frame.effectiveWeight, frame.effectiveSpeed, frame.effectivePlayState};
    }
    frame.effectiveWeight = levels[0].weight;
    frame.effectiveSpeed = levels[0].speed;
    frame.effectivePlayState = levels[0].playState;
    top.changed |= changed;
}
