/*
 * Ties a scene component to the reflection probe manager and picks the texture its reflections
 * come from. AddToManager and RemoveFromManager keep the manager's list current, and refresh
 * requests are passed on to the manager, which writes its progress back into the probe's fields.
 * GetTexture turns the mode into one texture, and the decode values follow from that same choice.
 */
#include "Runtime/Camera/Probes/ReflectionProbe.h"

#include <cmath>

#include "Runtime/Camera/Probes/ReflectionProbeManager.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/Texture.h"

ReflectionProbe::ReflectionProbe(MemoryLabel label) : Behaviour(label) {}

ReflectionProbe::~ReflectionProbe()
{
    // The pointer getter returns null once the manager is gone, whereas GetReflectionProbeManager
    // would build a new one during teardown.
    if (ReflectionProbeManager* manager = GetReflectionProbeManagerPtr())
        manager->RemoveProbe(*this);
}

void ReflectionProbe::InitializeClass() {}

void ReflectionProbe::CleanupClass() { DestroyReflectionProbeManager(); }

void ReflectionProbe::Reset()
{
    Super::Reset();
    // These repeat the member initialisers in the header, so a changed default has to be changed
    // in both places.
    type = kReflectionProbeTypeCube;
    mode = kReflectionProbeModeBaked;
    refreshMode = 0;
    timeSlicing = kReflectionProbeAllFacesAtOnce;
    resolution = 128;
    importance = 1;
    size = Vector3f(10.0f, 10.0f, 10.0f);
    centerOffset = Vector3f(0.0f, 0.0f, 0.0f);
}

void ReflectionProbe::MainThreadCleanup()
{
    // Leaving the manager first drops the queued requests, so no step still names this probe when
    // its texture is destroyed below.
    if (ReflectionProbeManager* manager = GetReflectionProbeManagerPtr())
        manager->RemoveProbe(*this);
    // The published result is the probe's own.
    if (realtimeTexture != nullptr)
        Object::DestroyObjectImmediately(realtimeTexture);
    realtimeTexture = nullptr;
    realtimeTextureValid = false;
    Super::MainThreadCleanup();
}

void ReflectionProbe::AddToManager() { GetReflectionProbeManager().AddProbe(*this); }

void ReflectionProbe::RemoveFromManager()
{
    if (ReflectionProbeManager* manager = GetReflectionProbeManagerPtr())
        manager->RemoveProbe(*this);
}

Texture* ReflectionProbe::GetTexture() const
{
    switch (mode)
    {
        case kReflectionProbeModeCustom:
            return customTexture.Get();
        case kReflectionProbeModeRealtime:
            // An override that resolves wins even before a refresh has finished; without one the
            // result is null until realtimeTextureValid is set.
            if (Texture* target = targetOverride.Get())
                return target;
            return realtimeTextureValid ? static_cast<Texture*>(realtimeTexture) : nullptr;
        case kReflectionProbeModeBaked:
            return bakedTexture.Get();
        default:
            ErrorStringObject(Format("Unknown probe mode: %d", mode), GetInstanceID());
            return nullptr;
    }
}

int32_t ReflectionProbe::RequestRefresh(int32_t slicing, PPtr<Texture> override, bool force)
{
    return GetReflectionProbeManager().RequestRefresh(*this, slicing, override.GetInstanceID(), force);
}

Vector3f ReflectionProbe::GetPosition() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

AABB ReflectionProbe::GetWorldBounds() const
{
    // The transform's rotation and scale play no part. A size of (-10, 4, 10) gives extents (5, 2,
    // 5), so a negative size can't turn the box inside out.
    return AABB(GetPosition() + centerOffset, Vector3f(std::abs(size.x), std::abs(size.y), std::abs(size.z)) * 0.5f);
}

Vector4f ReflectionProbe::GetHDRDecodeValues() const { return GetReflectionTextureDecodeValues(GetTexture(), intensity); }

KESTU_IMPLEMENT_TRANSFER(ReflectionProbe)
KESTU_REGISTER_NATIVE_CLASS(ReflectionProbe, {.initCallback = &ReflectionProbe::InitializeClass, .cleanupCallback = &ReflectionProbe::CleanupClass});
