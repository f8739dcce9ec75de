/*
 * Sets up one-frame renderers from plain values and keeps them in lists that culling can read.
 * Initialize has to run before Add: the list copies the layer, scene mask, shadow mode and world
 * bounds at that moment, and later changes to the renderer do not reach it. From then on the list
 * holds a bare pointer, which Clear deletes.
 */
#include "Runtime/Camera/Scene/IntermediateRenderer.h"

#include "Runtime/Core/Math/Geometry/AABBUtility.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// The tolerance a renderer's transform type is classified with.
constexpr float kTransformTypeTolerance = 1e-5f;
// The flag bits Initialize keeps: the type and everything from the visible bit up.
constexpr uint32_t kKeptFlagBits = kRendererTypeMask | ~((1u << 12) - 1u);
}

IntermediateRenderer::~IntermediateRenderer()
{
    // Cleared before the base destructor runs, so that one already finds the renderer marked as
    // not visible.
    m_RendererFlags &= ~kRendererVisibleBit;
    if (m_CustomProperties != nullptr)
    {
        m_CustomProperties->Release();
        m_CustomProperties = nullptr;
    }
}

void IntermediateRenderer::Initialize(const Matrix4x4f& worldMatrix, const AABB& localBounds, InstanceID material, int32_t layer, uint64_t sceneMask,
                                      ShadowCastingMode castShadows, bool receiveShadows)
{
    m_Material = material;
    m_Layer = layer >= 0 && layer < kNumLayers ? layer : 0;
    m_SceneMask = sceneMask;
    // The shadow mode is masked after the shift, so an out-of-range value cannot spill into
    // neighbouring flag bits.
    m_RendererFlags = (m_RendererFlags & kKeptFlagBits) | ((static_cast<uint32_t>(castShadows) << kRendererCastShadowsShift) & kRendererCastShadowsMask) |
                      (receiveShadows ? kRendererReceiveShadowsBit : 0u);
    m_TransformInfo.worldMatrix = worldMatrix;
    m_TransformInfo.transformType = ClassifyScale(worldMatrix, kTransformTypeTolerance);
    m_TransformInfo.localAABB = localBounds;
    TransformAABB(localBounds, worldMatrix, m_TransformInfo.worldAABB);
    RendererBecameVisible();
}

IntermediateRenderers::IntermediateRenderers() : m_Nodes(kMemDynamicArray), m_Bounds(kMemDynamicArray) {}

void IntermediateRenderers::Add(IntermediateRenderer& renderer)
{
    SceneNode node;
    node.renderer = &renderer;
    node.layer = static_cast<uint32_t>(renderer.GetLayer());
    node.sceneMask = renderer.GetSceneMask();
    node.SetShadowCastingMode(renderer.GetShadowCastingMode());
    m_Nodes.push_back(node);
    m_Bounds.push_back(renderer.GetTransformInfo().worldAABB);
}

void IntermediateRenderers::Clear(int32_t firstIndex)
{
    const int32_t count = GetCount();
    if (firstIndex < 0)
        firstIndex = 0;
    if (firstIndex >= count)
        return;
    // The downcast holds because Add takes nothing but IntermediateRenderer. With 5 entries and
    // firstIndex 3, renderers 3 and 4 are deleted and 0 to 2 stay.
    for (int32_t i = firstIndex; i < count; ++i)
        delete static_cast<IntermediateRenderer*>(m_Nodes[i].renderer);
    m_Nodes.resize_initialized(static_cast<size_t>(firstIndex));
    m_Bounds.resize_initialized(static_cast<size_t>(firstIndex));
}
