/*
 * Keeps one halo manager entry in step with a component: AddToManager obtains a handle,
 * UpdateEntry pushes the values under it and RemoveFromManager gives it up. Handle 0 means not
 * registered.
 */
#include "Runtime/Camera/Halo.h"

#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"

Halo::Halo(MemoryLabel label) : Behaviour(label) {}

Halo::~Halo() = default;

void Halo::Reset()
{
    Super::Reset();
    m_Color = ColorRGBA32(128, 128, 128, 255);
    m_Size = 5.0f;
}

void Halo::UpdateEntry()
{
    HaloManager* halos = GetHaloManagerPtr();
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (halos == nullptr || transform == nullptr || m_Handle == 0)
        return;
    // Layer 5 gives 1 << 5 = 32, the form that the manager tests against a camera's culling mask.
    halos->Update(m_Handle, *transform, m_Color, m_Size, static_cast<int32_t>(1u << (gameObject->GetLayer() % 32)));
}

void Halo::AddToManager()
{
    HaloManager* halos = GetHaloManagerPtr();
    if (halos == nullptr)
        return;
    m_Handle = halos->Add();
    // The handle must be stored by now, because UpdateEntry does nothing while it is 0.
    UpdateEntry();
}

void Halo::RemoveFromManager()
{
    if (HaloManager* halos = GetHaloManagerPtr())
        halos->Remove(m_Handle);
    // Cleared even without a manager, so a later AwakeAfterLoad skips the update.
    m_Handle = 0;
}

void Halo::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // Changed values take effect on a registered halo.
    if ((mode & 1) == 0 && m_Handle != 0)
        UpdateEntry();
}

KESTU_IMPLEMENT_TRANSFER(Halo)
KESTU_REGISTER_NATIVE_CLASS(Halo);
