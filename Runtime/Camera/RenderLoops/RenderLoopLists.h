#pragma once
#include <cstdint>

class Shader;
struct RenderLoopContext;

// Fills the context's opaque and transparent lists from its render nodes,
// one entry per material slot, in node order; nothing is sorted here. With
// a replacement shader each slot draws the replacement's matching
// sub-shader and a slot without one is dropped. Main thread.
void BuildRenderObjectLists(RenderLoopContext& context, Shader* replacementShader, int32_t replacementTag);

// The replacement sub-shader a slot draws: with tag 0 the replacement's
// active sub-shader, else the first whose tag value equals the slot
// shader's; -1 when none matches.
int32_t FindReplacementSubShader(const Shader* slotShader, const Shader& replacementShader, int32_t replacementTag);
