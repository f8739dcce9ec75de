#pragma once
#include <cstdint>

class Playable;

enum PlayableEvaluationType : int32_t
{
    kEvaluatePhase = 0,
    kEvaluateGraphStart = 1,
    kEvaluateGraphStop = 2,
    kEvaluateOnRequest = 3,
    kEvaluateGraphDestroy = 4,
};

// What one evaluation hands down a graph. Lives on the evaluating stack.
struct FrameData
{
    uint64_t frameId = 0;
    double deltaTime = 0.0;
    double rootTime = 0.0; // local time of the walk's root, written during the walk
    float weight = 1.0f;
    float reserved = 0.0f;
    uint64_t dspClock = 0;
    int32_t sampleRate = 0;
    void* outputUserData = nullptr; // a managed object, for script outputs only
    float effectiveWeight = 1.0f;   // product of the input weights from the root
    float inputWeight = 1.0f;       // weight of the input this playable was reached through
    float effectiveSpeed = 1.0f;    // product of the speeds from the root
    int32_t effectivePlayState = 1; // 1 while the root and the whole path play
    int32_t evaluationType = kEvaluatePhase;

    FrameData() = default;
    explicit FrameData(int32_t type) : effectivePlayState(type == kEvaluateGraphStop || type == kEvaluateGraphDestroy ? 0 : 1), evaluationType(type) {}
};

// One node of a walk: the visitor sees it and answers whether to descend.
struct PlayableTreeNode
{
    FrameData* frame;
    Playable* playable;
    Playable* parent;
    float weight;
    bool changed;
};

using PlayableVisitor = bool (*)(PlayableTreeNode& node, void* userData);

// Depth first from node.playable through its occupied inputs, carrying the
// effective weight, speed and play state down the path. Allocates nothing.
void VisitPlayableTree(PlayableVisitor visitor, void* userData, PlayableTreeNode& node);
