/*
 * Sends a change message through the transform hierarchy when a canvas group's alpha, parent,
 * children or manager membership changes, and works out the alpha that nested groups give an
 * element. Nothing is cached here: the message carries no data, and ComputeGroupAlpha walks the
 * parents afresh on each call.
 */
#include "Runtime/UI/CanvasGroup.h"

#include <algorithm>

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/GameObjects/Transform/TransformMessages.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/UI/CanvasLimits.h"
#include "Runtime/UI/CanvasMessages.h"

namespace UI
{
namespace
{
// The cast relies on InitializeClass registering this callback for CanvasGroup alone.
void BroadcastWhenEnabled(Object* receiver, int, MessageData&)
{
    CanvasGroup& group = *static_cast<CanvasGroup*>(receiver);
    if (group.GetEnabled())
        group.Broadcast();
}
} // namespace

CanvasGroup::CanvasGroup(MemoryLabel label) : Behaviour(label) {}
CanvasGroup::~CanvasGroup() = default;

void CanvasGroup::Broadcast()
{
    if (!IsActive())
        return;
    MessageData none;
    static_cast<Transform*>(m_GameObject->GetTransformComponent())->BroadcastMessageAny(CanvasMessages::kOnCanvasGroupChanged, none);
}

void CanvasGroup::SetAlpha(float alpha)
{
    if (alpha == m_Alpha)
        return;
    m_Alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (GetEnabled())
        Broadcast();
}

void CanvasGroup::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    if ((mode & (kAwakeLoadedBit | kAwakeCreatedBit)) != (kAwakeLoadedBit | kAwakeCreatedBit))
        Broadcast();
}

// Transfer writes m_Alpha directly, past the clamp in SetAlpha, so the 0 to 1 range is restored
// here.
void CanvasGroup::CheckConsistency()
{
    Super::CheckConsistency();
    m_Alpha = std::clamp(m_Alpha, 0.0f, 1.0f);
}

// Neither call tests GetEnabled, unlike SetAlpha; Broadcast itself still requires IsActive.
void CanvasGroup::AddToManager() { Broadcast(); }
void CanvasGroup::RemoveFromManager() { Broadcast(); }

void CanvasGroup::InitializeClass()
{
    MessageHandler& handler = GetMessageHandler();
    handler.RegisterMessageCallback(&NativeType::CanvasGroup, TransformMessages::kOnTransformParentChanged, &BroadcastWhenEnabled, nullptr);
    handler.RegisterMessageCallback(&NativeType::CanvasGroup, TransformMessages::kOnTransformChildrenChanged, &BroadcastWhenEnabled, nullptr);
}

// Multiplies enabled groups from start upwards, excluding stop; a null stop walks to the root.
// With alphas 0.5 and 0.8 and inherited 0.5 the result is 0.2.
float ComputeGroupAlpha(const Transform* start, const Transform* stop, float inherited)
{
    float alpha = 1.0f;
    for (const Transform* transform = start; transform != nullptr && transform != stop; transform = transform->GetParent())
    {
        const GameObject* gameObject = transform->GetGameObjectPtr();
        const CanvasGroup* group = gameObject != nullptr ? gameObject->QueryComponent<CanvasGroup>() : nullptr;
        // A disabled group is passed over entirely, so its ignore flag does not end the walk
        // either.
        if (group == nullptr || !group->GetEnabled())
            continue;
        alpha *= group->GetAlpha();
        // The group's own alpha still counts, but everything above it and inherited are dropped:
        // the example then gives 0.4.
        if (group->GetIgnoreParentGroups())
            return alpha;
    }
    return alpha * inherited;
}

template <class TransferFunction>
void CanvasGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Alpha, "m_Alpha");
    transfer.Transfer(m_Interactable, "m_Interactable");
    transfer.Transfer(m_BlocksRaycasts, "m_BlocksRaycasts");
    transfer.Transfer(m_IgnoreParentGroups, "m_IgnoreParentGroups");
    transfer.Align();
}

KESTU_IMPLEMENT_TRANSFER(CanvasGroup)
} // namespace UI

KESTU_REGISTER_NATIVE_CLASS_AS(UI::CanvasGroup, CanvasGroup, {.initCallback = &UI::CanvasGroup::InitializeClass});
