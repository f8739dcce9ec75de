#pragma once
// Stand-in: what the renderer group manager asks of a renderer, until
// renderers exist: its game object (as a component) and its render nodes,
// each carrying a 20-bit group index.
#include <cstdint>

#include "Runtime/Core/GameObjects/Component.h"

class Renderer : public Kestu::Component
{
    KESTU_DECLARE_NATIVE_CLASS(Renderer, Kestu::Component)

public:
    explicit Renderer(MemoryLabel label) : Kestu::Component(label) {}

    virtual int GetRenderNodeCount() const = 0;
    // kRendererGroupNone for none.
    virtual void SetRenderNodeGroupIndex(int node, uint32_t groupIndex) = 0;
};
