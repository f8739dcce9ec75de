/*
 * Keeps a behaviour added to its managers exactly while it is active and enabled. Waking and
 * SetEnabled go through UpdateManagerState, which acts only on a difference; Deactivate removes
 * directly, without asking IsActive.
 */
#include "Runtime/Core/GameObjects/Behaviour.h"

#include "Runtime/Core/GameObjects/BehaviourManager.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Objects/ObjectStructureVersion.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"

Behaviour::Behaviour(MemoryLabel label) : Kestu::Component(label), m_Enabled(1), m_AddedToManager(0) {}

Behaviour::~Behaviour() = default;

void Behaviour::AwakeAfterLoad(int mode)
{
    Kestu::Component::AwakeAfterLoad(mode);
    UpdateManagerState(IsActive());
}

void Behaviour::Deactivate(int)
{
    // A disabled behaviour was not added, so returning here keeps each RemoveFromManager paired
    // with an earlier AddToManager.
    if (m_AddedToManager == 0)
        return;
    m_AddedToManager = 0;
    ObjectStructureVersion::MarkChanged();
    RemoveFromManager();
}

void Behaviour::SetEnabled(bool enabled)
{
    // Compared as a bool, since a loaded byte may be nonzero without being 1.
    if (enabled == (m_Enabled != 0))
        return;
    m_Enabled = enabled ? 1 : 0;
    UpdateManagerState(IsActive());
}

void Behaviour::Update() {}
void Behaviour::FixedUpdate() {}
void Behaviour::LateUpdate() {}
bool Behaviour::GetDirectCall(BehaviourOperation, BehaviourDirectCall&) const { return false; }

void Behaviour::UpdateManagerState(bool active)
{
    const bool wanted = active && m_Enabled != 0;
    // Enabling on an inactive game object stops here: wanted and added are both false, and a later
    // awake while active adds it.
    if (wanted == (m_AddedToManager != 0))
        return;
    ObjectStructureVersion::MarkChanged();
    if (wanted)
    {
        m_AddedToManager = 1;
        AddToManager();
    }
    else
    {
        m_AddedToManager = 0;
        RemoveFromManager();
    }
}

KESTU_IMPLEMENT_TRANSFER(Behaviour)
KESTU_REGISTER_NATIVE_CLASS(Behaviour, {.initCallback = &CreateBehaviourManagers, .cleanupCallback = &DestroyBehaviourManagers});
