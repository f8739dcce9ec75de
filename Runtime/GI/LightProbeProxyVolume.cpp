/*
 * Ties a proxy volume to its manager's list and its transform. AddToManager lists the volume,
 * while RemoveFromManager, cleanup and destruction each take it off. The space conversions follow
 * boundingBoxMode and read the transform on each call, so no matrix is cached here. Cleanup also
 * destroys the volume's textures, which GetCurrentTexture finds by instance ID.
 */
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/GI/LightProbeProxyVolume.h"

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/MathLimits.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/GI/LightProbeProxyVolumeManager.h"
#include "Runtime/Graphics/Textures/Texture3D.h"

LightProbeProxyVolume::LightProbeProxyVolume(MemoryLabel label)
    : Behaviour(label), customSize(kFloatInfinity, kFloatInfinity, kFloatInfinity), customOrigin(0.0f, 0.0f, 0.0f),
      bounds(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f)), lastWorldMin(0.0f, 0.0f, 0.0f), lastWorldMax(0.0f, 0.0f, 0.0f)
{
}

// Cleanup may have removed the volume already, so RemoveVolume has to accept one that is no longer
// listed.
LightProbeProxyVolume::~LightProbeProxyVolume()
{
    if (LightProbeProxyVolumeManager* manager = GetLightProbeProxyVolumeManagerPtr())
        manager->RemoveVolume(*this);
}

// Only the stored settings go back to defaults here; bounds, resolution, textures and managerIndex
// keep their values. The defaults repeat those of the constructor and the field initialisers, so
// change them together.
void LightProbeProxyVolume::Reset()
{
    Super::Reset();
    boundingBoxMode = kProxyVolumeBoundsAutomaticLocal;
    resolutionMode = 0;
    refreshMode = 0;
    customResolution[0] = customResolution[1] = customResolution[2] = 4;
    probeDensity = 1.0f;
    customSize = Vector3f(kFloatInfinity, kFloatInfinity, kFloatInfinity);
    customOrigin = Vector3f(0.0f, 0.0f, 0.0f);
    probePositionMode = kProxyVolumeCellCorner;
    dirty = true;
}

void LightProbeProxyVolume::MainThreadCleanup()
{
    if (LightProbeProxyVolumeManager* manager = GetLightProbeProxyVolumeManagerPtr())
        manager->RemoveVolume(*this);
    // The two textures are the volume's own.
    for (InstanceID& id : textures)
    {
        if (Object* texture = Object::IDToPointer(id))
            Object::DestroyObjectImmediately(texture);
        // Otherwise the ID would go on naming a destroyed texture.
        id = kInstanceIDNone;
    }
    Super::MainThreadCleanup();
}

void LightProbeProxyVolume::AddToManager() { GetLightProbeProxyVolumeManager().AddVolume(*this); }

void LightProbeProxyVolume::RemoveFromManager()
{
    if (LightProbeProxyVolumeManager* manager = GetLightProbeProxyVolumeManagerPtr())
        manager->RemoveVolume(*this);
}

bool LightProbeProxyVolume::GetVolumeLocalToWorld(Matrix4x4f& out) const
{
    out.SetIdentity();
    const GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    // out is already identity at this point, so it is usable even when the result is false.
    if (boundingBoxMode == kProxyVolumeBoundsAutomaticWorld || transform == nullptr)
        return false;
    out = transform->GetLocalToWorldMatrix();
    if (boundingBoxMode == kProxyVolumeBoundsCustom)
    {
        Matrix4x4f origin;
        origin.SetTranslate(customOrigin);
        // The origin applies before the transform and so scales and turns with the object: with
        // scale 2 at x = 10, an origin of x = 1 lands at x = 12.
        out.MultiplyInPlace(origin);
    }
    return true;
}

Matrix4x4f LightProbeProxyVolume::GetVolumeWorldToLocal() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    Matrix4x4f worldToLocal = transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f::identity;
    if (boundingBoxMode != kProxyVolumeBoundsCustom)
        return worldToLocal;
    Matrix4x4f origin;
    // Undoes the two steps in reverse, transform first and origin second: world x = 12 becomes
    // local 1, then 0.
    origin.SetTranslate(-customOrigin);
    return origin.MultiplyInPlace(worldToLocal);
}

Texture3D* LightProbeProxyVolume::GetCurrentTexture() const
{
    Object* object = Object::IDToPointer(textures[currentTexture & 1]);
    return CheckedObjectCast<Texture3D>(object);
}

KESTU_IMPLEMENT_TRANSFER(LightProbeProxyVolume)
KESTU_REGISTER_NATIVE_CLASS(LightProbeProxyVolume);
