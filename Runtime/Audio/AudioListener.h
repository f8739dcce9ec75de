#pragma once
// The ear of the scene: every update it hands its position, velocity and
// orientation to the kit as listener 0, and it hangs the script filters of
// its game object on the manager's "FX_IgnoreVol" group, so every source
// that does not bypass listener effects passes them. Main thread; updated
// only by the audio manager.
#include <cstdint>

#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Core/Containers/IntrusiveList.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

class AudioListener : public AudioBehaviour
{
    KESTU_DECLARE_NATIVE_CLASS(AudioListener, AudioBehaviour)
    KESTU_DECLARE_TRANSFER()

public:
    explicit AudioListener(MemoryLabel label);
    ~AudioListener() override;

    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void UpdateListenerAttributes();
    void ApplyFilters();
    // At the manager's shutdown: the filters' kit nodes go, the filters stay.
    void ReleaseFilters();

    // 0 not known, 1 the fixed step (a rigid body on the game object or above), 2 per frame.
    int32_t GetUpdateMode() const { return m_UpdateMode; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_WorldToLocalMatrix; }

    static void InitializeClass();
    // A direction as the kit gets it: unit length, or zero when it is (nearly) zero.
    static Vector3f KitDirection(const Vector3f& direction);

    ListNode<AudioListener> m_ManagerNode{this};

private:
    void DetermineUpdateMode();

    Vector3f m_LastPosition;
    Vector3f m_Velocity;
    int32_t m_UpdateMode = 0;
    Matrix4x4f m_WorldToLocalMatrix;
};

template <class TransferFunction>
void AudioListener::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
