/*
 * Connects a projector component to whatever set collects projectors, through a pair of function
 * pointers that may both be null. Joining and leaving go through those pointers, while the
 * settings are handed out as a plain struct from which the matrix code works.
 */
#include "Runtime/Camera/Probes/Projector.h"

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Shaders/Material.h"

Projector::Projector(MemoryLabel label) : Behaviour(label) {}

Projector::~Projector()
{
    // Runs even if RemoveFromManager was called before or the projector was never added, so the
    // registered function has to accept a projector that is not in its set.
    if (GetProjectorRegistration().remove != nullptr)
        GetProjectorRegistration().remove(*this);
}

void Projector::Reset()
{
    Super::Reset();
    nearClip = 0.1f;
    farClip = 100.0f;
    fieldOfView = 60.0f;
    aspect = 1.0f;
    orthographic = false;
    orthographicSize = 10.0f;
    ignoreLayers = 0;
    material = PPtr<Material>();
}

void Projector::AddToManager()
{
    if (GetProjectorRegistration().add != nullptr)
        GetProjectorRegistration().add(*this);
}

void Projector::RemoveFromManager()
{
    if (GetProjectorRegistration().remove != nullptr)
        GetProjectorRegistration().remove(*this);
}

ProjectorProjection Projector::GetProjection() const
{
    // Each field is overwritten, so the struct's own defaults (orthographic size 2, against 10 in
    // Reset) do not reach the matrices.
    ProjectorProjection projection;
    projection.nearClip = nearClip;
    projection.farClip = farClip;
    projection.fieldOfView = fieldOfView;
    projection.aspect = aspect;
    projection.orthographic = orthographic;
    projection.orthographicSize = orthographicSize;
    return projection;
}

int32_t Projector::GetLayer() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<int32_t>(gameObject->GetLayer()) : 0;
}

ProjectorRegistration& GetProjectorRegistration()
{
    static ProjectorRegistration registration;
    return registration;
}

KESTU_IMPLEMENT_TRANSFER(Projector)
KESTU_REGISTER_NATIVE_CLASS(Projector);
