#pragma once
#include <cstdint>

#include "Runtime/Core/GameObjects/Behaviour.h"

// Stand-in for the camera component, until it exists: what the camera
// registry reads of a camera (depth, whether it has a target texture, its
// target display, enabled) and a cull and render of its own. The cull runs
// the renderer culling jobs over the renderer scene from the camera's
// position with a fixed 60-degree view, the cull-results callbacks and the
// culling groups; the render only reports itself when reports are on.
// Nothing is serialized. Main thread.
class Camera : public Behaviour
{
    KESTU_DECLARE_NATIVE_CLASS(Camera, Behaviour)

public:
    explicit Camera(MemoryLabel label);

    void AddToManager() override;
    void RemoveFromManager() override;

    float GetDepth() const { return m_Depth; }
    // Setting a value that decides the camera's list or place moves it.
    void SetDepth(float depth);
    bool HasTargetTexture() const { return m_HasTargetTexture; }
    void SetHasTargetTexture(bool hasTarget);
    int32_t GetTargetDisplay() const { return m_TargetDisplay; }
    void SetTargetDisplay(int32_t display) { m_TargetDisplay = display; }

private:
    void Reregister();

    float m_Depth = 0.0f;
    bool m_HasTargetTexture = false;
    int32_t m_TargetDisplay = 0;
    bool m_InManager = false;
};

// Reports each stand-in camera's cull and render, and each
// PrepareSceneForCulling, as console lines ("PrepareSceneForCulling",
// "Camera <name>: cull", "Camera <name>: render").
void SetStandInCameraReports(bool on);
// The headless player's two stand-in cameras: "Offscreen Camera" (depth 1,
// with a target texture) and "Main Camera" (depth 0, display 0), reports on.
void CreateStandInCameras();
