/*
 * Gives tests a renderer that reports the calls it receives to a log owned by the caller, and an
 * object that swaps the global job system. The wish to be in the scene (m_InScene) and the actual
 * registration (m_SceneHandle) are kept apart: Join sets the wish, RefreshSceneState brings the
 * two into line, and Leave or the destructor withdraws what is left.
 */
#pragma once
#include <string>
#include <vector>

#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/JobSystemWorkers.h"

// A renderer stand-in: registers itself in the renderer scene when asked
// and records what the scene and the node queue call.
class TestRenderer : public BaseRenderer
{
public:
    explicit TestRenderer(std::string name = "", uint32_t layer = 0, std::vector<std::string>* calls = nullptr)
        : BaseRenderer(0), m_Name(std::move(name)), m_Layer(layer), m_Calls(calls)
    {
    }
    ~TestRenderer() override
    {
        if (RendererScene* scene = GetRendererScenePtr())
        {
            // A renderer without a handle can still be waiting to be added, so the pending
            // addition is withdrawn whether or not there is a handle.
            scene->RemovePendingAddition(*this);
            if (m_SceneHandle != kInvalidSceneHandle)
                scene->RemoveRenderer(m_SceneHandle);
        }
    }

    int32_t FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillRequest& request) override;
    void RendererBecameVisible() override { Record("visible"); }
    void RendererBecameInvisible() override { Record("invisible"); }
    void KeepPreviousMatrix() override { Record("previous"); }
    void RefreshSceneState() override
    {
        RendererScene& scene = GetRendererScene();
        // Adding depends on the missing handle, so a repeated refresh does not register the
        // renderer twice.
        if (m_InScene && m_SceneHandle == kInvalidSceneHandle)
            m_SceneHandle = scene.AddRenderer(*this);
        else if (!m_InScene && m_SceneHandle != kInvalidSceneHandle)
            Leave();
    }
    int32_t GetLayer() const override { return static_cast<int32_t>(m_Layer); }
    int32_t GetMaterialCount() const override { return 0; }
    InstanceID GetMaterialInstanceID(int32_t) const override { return kInstanceIDNone; }
    // Replaces the type bits and keeps the other flags. The value must fit kRendererTypeMask,
    // because stray bits would be merged into those other flags.
    void SetType(uint32_t type) { m_RendererFlags = (m_RendererFlags & ~kRendererTypeMask) | type; }

    // Joins or leaves the scene as the renderer side does.
    void Join()
    {
        m_InScene = true;
        RefreshSceneState();
    }
    void Leave()
    {
        m_InScene = false;
        if (m_SceneHandle != kInvalidSceneHandle)
            GetRendererScene().RemoveRenderer(m_SceneHandle);
        else
            GetRendererScene().RemovePendingAddition(*this);
        m_SceneHandle = kInvalidSceneHandle;
    }

    void Record(const std::string& what)
    {
        if (m_Calls != nullptr)
            m_Calls->push_back(m_Name + ":" + what);
    }

    std::string m_Name;
    uint32_t m_Layer;
    // Not owned and may be null, which turns recording off; otherwise it must outlive the last
    // recorded call.
    std::vector<std::string>* m_Calls;
    bool m_InScene = false;
    // Nodes FillRenderNode writes (0: none).
    int m_NodesToWrite = 1;
};

// A job system of the given worker count for the life of the object.
class ScopedJobSystem
{
public:
    explicit ScopedJobSystem(int workers)
    {
        // The job system in place is destroyed first and is not brought back by the destructor,
        // which leaves none behind.
        DestroyJobSystem();
        CreateJobSystemWithWorkers(workers);
    }
    ~ScopedJobSystem() { DestroyJobSystem(); }
};
