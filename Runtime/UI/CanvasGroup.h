#pragma once
#include <cstdint>

#include "Runtime/Core/GameObjects/Behaviour.h"

class Transform;

namespace UI
{
// Fades a subtree of UI: its alpha multiplies into every canvas renderer
// below it. Natively it keeps its fields valid and tells the subtree
// ("OnCanvasGroupChanged") when the inherited alpha may have changed; the
// two input switches are the translated UI library's. Main thread.
class CanvasGroup : public Behaviour
{
    KESTU_DECLARE_NATIVE_CLASS(CanvasGroup, Behaviour)
    KESTU_DECLARE_TRANSFER()

public:
    explicit CanvasGroup(MemoryLabel label);
    ~CanvasGroup() override;

    void AwakeAfterLoad(int mode) override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    float GetAlpha() const { return m_Alpha; }
    // An unchanged raw value does nothing; else clamped, stored, broadcast.
    void SetAlpha(float alpha);
    bool GetInteractable() const { return m_Interactable; }
    void SetInteractable(bool value) { m_Interactable = value; }
    bool GetBlocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool value) { m_BlocksRaycasts = value; }
    bool GetIgnoreParentGroups() const { return m_IgnoreParentGroups; }
    void SetIgnoreParentGroups(bool value) { m_IgnoreParentGroups = value; }

    // "OnCanvasGroupChanged" to the game object and every descendant, while
    // the game object is active in the hierarchy.
    void Broadcast();

    static void InitializeClass();

private:
    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;
};

// Product of the enabled groups' alphas from start up to (not including)
// stop; a group that ignores parent groups ends the walk with its own value
// (without the inherited factor). Otherwise the product times inherited.
float ComputeGroupAlpha(const Transform* start, const Transform* stop, float inherited);
} // namespace UI
