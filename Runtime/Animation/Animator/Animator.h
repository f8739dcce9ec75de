#pragma once
// The component that animates a game object and its transform hierarchy
// from its controller and from the animation outputs that target it. Main
// thread.
#include <cstdint>

#include "Runtime/Animation/Animator/AnimatorLimits.h"
#include "Runtime/Animation/Animator/AnimatorReferences.h"
#include "Runtime/Core/GameObjects/Behaviour.h"

class Animator : public Behaviour
{
    KESTU_DECLARE_NATIVE_CLASS(Animator, Behaviour)
    KESTU_DECLARE_TRANSFER()

public:
    explicit Animator(MemoryLabel label);
    ~Animator() override;

    void Reset() override;
    void AddToManager() override {}
    void RemoveFromManager() override {}

    InstanceID GetAvatar() const { return m_Avatar.instanceID; }
    void SetAvatar(InstanceID avatar) { m_Avatar.instanceID = avatar; }
    InstanceID GetController() const { return m_Controller.instanceID; }
    void SetController(InstanceID controller) { m_Controller.instanceID = controller; }
    int32_t GetCullingMode() const { return m_CullingMode; }
    void SetCullingMode(int32_t mode) { m_CullingMode = mode; }
    int32_t GetUpdateMode() const { return m_UpdateMode; }
    void SetUpdateMode(int32_t mode) { m_UpdateMode = mode; }
    bool GetApplyRootMotion() const { return m_ApplyRootMotion; }
    void SetApplyRootMotion(bool apply) { m_ApplyRootMotion = apply; }
    bool GetLinearVelocityBlending() const { return m_LinearVelocityBlending; }
    void SetLinearVelocityBlending(bool blend) { m_LinearVelocityBlending = blend; }
    bool GetHasTransformHierarchy() const { return m_HasTransformHierarchy; }
    void SetHasTransformHierarchy(bool has) { m_HasTransformHierarchy = has; }
    bool GetAllowConstantClipSamplingOptimization() const { return m_AllowConstantClipSamplingOptimization; }
    void SetAllowConstantClipSamplingOptimization(bool allow) { m_AllowConstantClipSamplingOptimization = allow; }

private:
    AvatarReference m_Avatar;
    ControllerReference m_Controller;
    int32_t m_CullingMode = kCullingAlwaysAnimate;
    int32_t m_UpdateMode = kUpdateModeNormal;
    bool m_ApplyRootMotion = false;
    bool m_LinearVelocityBlending = false;
    bool m_HasTransformHierarchy = true;
    bool m_AllowConstantClipSamplingOptimization = true;
};
