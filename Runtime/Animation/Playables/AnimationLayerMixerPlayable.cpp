#include "Runtime/Animation/Playables/AnimationLayerMixerPlayable.h"

AnimationLayerMixerPlayable::AnimationLayerMixerPlayable() : m_Layers(kMemDynamicArray) {}

void AnimationLayerMixerPlayable::SyncLayers()
{
    const size_t count = static_cast<size_t>(GetInputCount());
    if (m_Layers.size() != count)
        m_Layers.resize_initialized(count, AnimationLayer());
}

bool AnimationLayerMixerPlayable::ConnectInput(Playable* playable, int32_t index)
{
    const bool connected = AnimationPlayable::ConnectInput(playable, index);
    SyncLayers();
    return connected;
}

void AnimationLayerMixerPlayable::SetInputWeight(uint32_t index, float weight)
{
    AnimationPlayable::SetInputWeight(index, weight);
    SyncLayers();
    if (weight >= 0.0f && index < m_Layers.size())
        m_Layers[index].weight = weight;
}

bool AnimationLayerMixerPlayable::IsLayerAdditive(int32_t index)
{
    const AnimationLayer* layer = GetLayer(index);
    return layer != nullptr && layer->additive != 0;
}

void AnimationLayerMixerPlayable::SetLayerAdditive(int32_t index, bool additive)
{
    SyncLayers();
    if (index >= 0 && static_cast<size_t>(index) < m_Layers.size())
        m_Layers[static_cast<size_t>(index)].additive = additive ? 1 : 0;
}

const AnimationLayer* AnimationLayerMixerPlayable::GetLayer(int32_t index)
{
    SyncLayers();
    return index >= 0 && static_cast<size_t>(index) < m_Layers.size() ? &m_Layers[static_cast<size_t>(index)] : nullptr;
}

int32_t AnimationLayerMixerPlayable::GetLayerCount()
{
    SyncLayers();
    return static_cast<int32_t>(m_Layers.size());
}
