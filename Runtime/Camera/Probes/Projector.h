#pragma once
#include <cstdint>

#include "Runtime/Camera/Probes/ProjectorMatrices.h"
#include "Runtime/Core/GameObjects/Behaviour.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"
#include "Runtime/Core/Objects/PPtr.h"

class Material;
class RenderNodeQueue;
struct RenderNode;

// Projects its material onto the renderers inside its frustum: while enabled
// it is in the camera registry's projector set, and each camera render that
// asks for projectors gets one extra node per projector touching a renderer.
// Main thread.
class Projector : public Behaviour
{
    KESTU_DECLARE_NATIVE_CLASS(Projector, Behaviour)
    KESTU_DECLARE_TRANSFER()

public:
    explicit Projector(MemoryLabel label);
    ~Projector() override;

    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    ProjectorProjection GetProjection() const;
    int32_t GetLayer() const;

    float nearClip = 0.1f;
    float farClip = 100.0f;
    float fieldOfView = 60.0f;
    float aspect = 1.0f;
    bool orthographic = false;
    float orthographicSize = 10.0f;
    uint32_t ignoreLayers = 0;
    PPtr<Material> material;
};

template <class TransferFunction>
void Projector::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(nearClip, "m_NearClipPlane");
    transfer.Transfer(farClip, "m_FarClipPlane");
    transfer.Transfer(fieldOfView, "m_FieldOfView");
    transfer.Transfer(aspect, "m_AspectRatio");
    transfer.Transfer(orthographic, "m_Orthographic");
    transfer.Align();
    transfer.Transfer(orthographicSize, "m_OrthographicSize");
    transfer.Transfer(material, "m_Material");
    transfer.Transfer(ignoreLayers, "m_IgnoreLayers");
}

// Where enabled projectors join and leave the camera registry's set; the
// registry fills these when it is made (it sits above this unit).
struct ProjectorRegistration
{
    void (*add)(Projector& projector) = nullptr;
    void (*remove)(Projector& projector) = nullptr;
};
ProjectorRegistration& GetProjectorRegistration();

// Writes the projector's node at index of the queue when its material
// resolves, the camera's culling mask holds its layer, and its frustum
// touches a renderer node (of the prepared ones) outside its ignore-layers.
// The node's queue value is key. Main thread.
bool AddProjectorNode(int32_t key, int32_t index, Projector& projector, RenderNodeQueue& queue, uint32_t cameraCullingMask);
// The indices of the renderer nodes a projector node draws again, and their count.
int32_t GetProjectorNodeTargets(const RenderNode& node, const int32_t*& indices);
