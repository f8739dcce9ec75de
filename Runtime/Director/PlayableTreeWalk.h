#pragma once
#include <cstdint>

#include "Runtime/Director/Playable.h"

// How deep a walk goes on its own levels before it starts a fresh walk for
// the subtree below: enough for every graph the engine builds, and a bound
// on the stack a job's walk takes.
constexpr int kPlayableWalkLevels = 32;

// The lines of the fields a visitor reads of each input (the first 104
// bytes): the inputs are read right after the visitor's work on their
// parent, so fetching them first hides their misses behind that work.
inline void PrefetchPlayableInputs(const Playable& playable)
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
// which the frame takes back once the level's inputs are done.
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
        PlayableTreeNode* node;
        uint32_t nextInput;
        float weight;
        float speed;
        int32_t playState;
    };
    Level levels[kPlayableWalkLevels];
    // The node of the input a level is at; the next level's node when it descends.
    PlayableTreeNode inputs[kPlayableWalkLevels];
    int depth = 0;
    levels[0] = {&top, 0, frame.effectiveWeight, frame.effectiveSpeed, frame.effectivePlayState};
    while (depth >= 0)
    {
        Level& level = levels[depth];
        Playable* playable = level.node->playable;
        // A visitor may run script code that reconnects any playable of the
        // path: the ports are asked again for every input.
        Playable* child = nullptr;
        float w = 0.0f;
        for (;;)
        {
            const dynamic_array<PlayablePort>& ports = playable->GetConnections().inputs;
            if (level.nextInput >= ports.size())
                break;
            const PlayablePort& port = ports[level.nextInput++];
            if (PortHoldsPlayable(port.playable))
            {
                child = port.playable;
                w = port.weight;
                break;
            }
        }
        if (child == nullptr)
        {
            frame.effectiveWeight = level.weight;
            frame.effectiveSpeed = level.speed;
            frame.effectivePlayState = level.playState;
            if (depth > 0)
                levels[depth - 1].node->changed |= level.node->changed;
            --depth;
            continue;
        }
        frame.inputWeight = w;
        frame.effectiveWeight = level.weight * w;
        frame.effectiveSpeed = level.speed * static_cast<float>(child->GetSpeed());
        frame.effectivePlayState = level.playState == 1 && child->GetPlayState() == 1 ? 1 : 0;
        PlayableTreeNode& node = inputs[depth];
        node = {top.frame, child, playable, w, false};
        if (depth + 1 == kPlayableWalkLevels)
        {
            WalkPlayableTree(visitor, node);
            level.node->changed |= node.changed;
            continue;
        }
        PrefetchPlayableInputs(*child);
        if (!visitor(node))
        {
            level.node->changed |= node.changed;
            continue;
        }
        levels[++depth] = {&node, 0, frame.effectiveWeight, frame.effectiveSpeed, frame.effectivePlayState};
    }
}
