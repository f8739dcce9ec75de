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
        : m_Name(std::move(name)), m_Layer(layer), m_Calls(calls)
    {
    }
    ~TestRenderer() override
    {
        if (RendererScene* scene = GetRendererScenePtr())
        {
            scene->RemovePendingAddition(*this);
            if (m_SceneHandle != kInvalidSceneHandle)
                scene->RemoveRenderer(m_SceneHandle);
        }
    }

    int FillRenderNode(RenderNodeQueue& queue, const RendererWithFade& renderer, int writeIndex) override;
    void RendererBecameVisible() override { Record("visible"); }
    void RendererBecameInvisible() override { Record("invisible"); }
    void CopyWorldMatrixToPrevious() override { Record("previous"); }
    void UpdateSceneRegistration() override
    {
        RendererScene& scene = GetRendererScene();
        if (m_InScene && m_SceneHandle == kInvalidSceneHandle)
            m_SceneHandle = scene.AddRenderer(*this);
        else if (!m_InScene && m_SceneHandle != kInvalidSceneHandle)
            Leave();
    }
    uint32_t GetLayer() const override { return m_Layer; }
    InstanceID GetRendererInstanceID() const override { return 0; }

    // Joins or leaves the scene as the renderer side does.
    void Join()
    {
        m_InScene = true;
        UpdateSceneRegistration();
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
        DestroyJobSystem();
        CreateJobSystemWithWorkers(workers);
    }
    ~ScopedJobSystem() { DestroyJobSystem(); }
};
