#pragma once
#include <cstdint>

#include "Runtime/Animation/Playables/AnimationPlayable.h"

// One layer of a layer mixer: the copy of its input weight and whether it
// adds to the layers below instead of overriding them.
struct AnimationLayer
{
    float weight = 1.0f;
    uint8_t reserved = 0;
    uint8_t additive = 0;
};

// Stacks its inputs as layers in input order. The layers follow the input
// count: every operation first grows or shrinks them to it.
class AnimationLayerMixerPlayable : public AnimationPlayable
{
public:
    AnimationLayerMixerPlayable();

    bool ConnectInput(Playable* playable, int32_t index) override;
    void SetInputWeight(uint32_t index, float weight) override;

    // Indices outside the layers: false, and the setter does nothing.
    bool IsLayerAdditive(int32_t index);
    void SetLayerAdditive(int32_t index, bool additive);
    // Null outside the layers.
    const AnimationLayer* GetLayer(int32_t index);
    int32_t GetLayerCount();

private:
    void SyncLayers();

    dynamic_array<AnimationLayer> m_Layers;
};
