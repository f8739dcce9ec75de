#pragma once
#include "Runtime/Director/Playable.h"

// The walk of VisitPlayableTree with its visitor known where it is compiled:
// the director's prepare walk runs it for every playable of every graph each
// frame, and the call through a pointer per node costs more than most
// visitors' work. `visitor(node)` answers whether to descend.
template <class Visitor>
void WalkPlayableTree(Visitor& visitor, PlayableTreeNode& node)
{
    FrameData& frame = *node.frame;
    Playable* playable = node.playable;
    if (node.parent == nullptr)
    {
        frame.rootTime = playable->GetTime();
        if (frame.effectivePlayState == 1)
            frame.effectivePlayState = playable->GetPlayState();
        frame.effectiveSpeed = static_cast<float>(playable->GetSpeed());
        frame.effectiveWeight = frame.inputWeight = node.weight;
    }
    // The children are read right after the visitor's work on this node:
    // fetching them now hides their cache misses behind that work.
    const PlayableConnections& ports = playable->GetConnections();
    for (const PlayablePort& input : ports.inputs)
        if (PortHoldsPlayable(input.playable))
        {
            // The lines of the fields a visitor reads (the first 104 bytes).
            __builtin_prefetch(input.playable);
            __builtin_prefetch(reinterpret_cast<const char*>(input.playable) + 64);
            __builtin_prefetch(reinterpret_cast<const char*>(input.playable) + 103);
        }
    if (!visitor(node))
        return;
    const float weight = frame.effectiveWeight;
    const float speed = frame.effectiveSpeed;
    const int32_t playState = frame.effectivePlayState;
    // A visitor may run script code that reconnects this playable: the ports
    // are asked again for every input.
    const PlayableConnections& connections = playable->GetConnections();
    for (size_t i = 0; i < connections.inputs.size(); ++i)
    {
        Playable* child = playable->GetInput(static_cast<int32_t>(i));
        if (child == nullptr)
            continue;
        const float w = connections.inputs[i].weight;
        frame.inputWeight = w;
        frame.effectiveWeight = weight * w;
        frame.effectiveSpeed = speed * static_cast<float>(child->GetSpeed());
        frame.effectivePlayState = playState == 1 && child->GetPlayState() == 1 ? 1 : 0;
        PlayableTreeNode childNode = {node.frame, child, playable, w, false};
        WalkPlayableTree(visitor, childNode);
        node.changed |= childNode.changed;
    }
    frame.effectiveWeight = weight;
    frame.effectiveSpeed = speed;
    frame.effectivePlayState = playState;
}
