/*
 * Builds small scenes out of generated shaders, materials and hand-filled queue nodes, and turns
 * what a render loop does with them into lines of text. A test makes its shaders and materials,
 * adds nodes, calls MakeContext, runs a loop, calls ReleaseContext and reads the events. The draw
 * callbacks and the camera hook are plain functions that find the running test through s_Current,
 * so one fixture can be active at a time. SetUp creates shared systems only where none exist, and
 * TearDown removes just those it created.
 */
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/CameraEvents.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/JobSystemWorkers.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Tests/Runtime/Graphics/Drawing/DrawingTestSupport.h"

// The render loops over writer-made shaders on the recording device: one
// event list gathers the device's lines, the camera events ("event 10") and
// the node draws ("draw node 3 sub 0"), so a test reads their order. Nodes
// are laid out by hand in a queue of the test's own; a camera on a game
// object at the origin looks down +z.
class ForwardRenderTest : public DrawingTest
{
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        // Set before the hook below is installed, since the hook and the draw callbacks go through
        // this pointer without checking it.
        s_Current = this;
        // Three workers, so that the render jobs split as on a device.
        if (GetJobQueue() == nullptr)
        {
            CreateJobSystemWithWorkers(3);
            m_OwnsJobSystem = true;
        }
        if (GetGlobalPassContextPtr() == nullptr)
        {
            CreateGlobalPassContext();
            m_OwnsPassContext = true;
        }
        GameObject* gameObject = CreateGameObject("Camera", true, 0, {"Transform", "Camera"});
        m_Objects.push_back(gameObject->GetInstanceID());
        camera = gameObject->QueryComponent<Camera>();
        camera->SetClearFlags(2);
        GetCameraRenderHooks().runCommandBuffers = [](Camera&, int32_t event, ShaderPassContext&, RenderNodeQueue&) {
            s_Current->events.push_back("event " + std::to_string(event));
        };
        // Attached after the camera has been created, so the device lines of the setup do not
        // reach the events.
        m_Device.SetLogSink([this](const std::string& line) { events.push_back(line); });
        m_Device.ClearLog();
    }
    void TearDown() override
    {
        // The sink holds this fixture's address, so it goes first; device lines logged during the
        // rest of the teardown would otherwise still be added to the events.
        m_Device.SetLogSink(nullptr);
        GetCameraRenderHooks() = CameraRenderHooks();
        queue.Cleanup();
        // Runs backwards, so materials go before the camera object that SetUp made first. Ids are
        // kept instead of pointers, and one that no longer resolves to an object is skipped.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        {
            if (Object* object = Object::IDToPointer(*it))
                DestroyObjectChecked(object);
        }
        // The manager slot is emptied before the settings object is destroyed, so the global never
        // points at a dead object.
        SetGameManager(kManagerSlotPlayerSettings, nullptr);
        if (m_PlayerSettings != nullptr)
            Object::DestroyObjectImmediately(m_PlayerSettings);
        if (m_OwnsPassContext)
            DestroyGlobalPassContext();
        s_Current = nullptr;
        if (m_OwnsJobSystem)
            DestroyJobSystem();
        DrawingTest::TearDown();
    }

    // The settings object is made on the first call and reused by later ones, so a test can switch
    // colour space several times and TearDown still has one object to destroy.
    void UseColorSpace(int32_t colorSpace)
    {
        if (m_PlayerSettings == nullptr)
            m_PlayerSettings = NewTestObject<PlayerSettings>();
        m_PlayerSettings->m_ActiveColorSpace = colorSpace;
        SetGameManager(kManagerSlotPlayerSettings, m_PlayerSettings);
    }

    // A shader of one sub-shader whose passes carry the light modes ("" none),
    // with the sub-shader's extra JSON (tags).
    Shader* MakeShader(const std::string& name, const std::vector<std::string>& lightModes, const std::string& subShaderTags = "")
    {
        std::string passes;
        for (size_t k = 0; k < lightModes.size(); ++k)
        {
            const std::string tags = lightModes[k].empty() ? "" : ", \"tags\": {\"LightMode\": \"" + lightModes[k] + "\"}";
            // Pass k reads its source from channels(k+1).glsl, so light modes {FORWARDBASE,
            // FORWARDADD} give channels 1 and 2. That number comes back in the draw line and tells
            // a test which pass was applied.
            passes += (k == 0 ? "" : ", ") + NormalPass(name + "-P" + std::to_string(k), "channels" + std::to_string(k + 1) + ".glsl", tags);
        }
        // The argument is the raw inside of a JSON object: "Queue": "Transparent" is wrapped in
        // braces as the sub-shader's tags, and an empty string leaves the tags out.
        const std::string tags = subShaderTags.empty() ? "" : "\"tags\": {" + subShaderTags + "}, ";
        return Load("{\"name\": \"" + name + "\", \"subShaders\": [{" + tags + "\"passes\": [" + passes + "]}]}");
    }
    Material* MakeMaterial(Shader* shader)
    {
        Material* material = Material::CreateMaterial(shader, 0);
        m_Objects.push_back(material->GetInstanceID());
        return material;
    }

    // A node at the centre drawing the materials (custom queues -1 unless given).
    int32_t AddNode(const Vector3f& center, std::vector<Material*> materials, std::vector<int32_t> customQueues = {})
    {
        const int32_t index = queue.AppendNodes(1);
        RenderNode& node = queue.GetNode(index);
        node.worldMatrix.SetIdentity();
        node.worldAABB = AABB(center, Vector3f(0.5f, 0.5f, 0.5f));
        node.lightmapIndex = 0xFFFF;
        node.lightmapIndexDynamic = 0xFFFF;
        // All bits from bit 12 up are set, which marks the node as having no sort override.
        node.sortOverrideWord = 0xFFFFF000u;
        node.proxyVolumeIndex = -1;
        // Different for each node and never 0, so no two nodes of a test pass for the same mesh.
        node.meshKey = index + 1;
        node.batchingData[0] = kNodeBatchingDynamic;
        node.singleDraw = &DrawNode;
        node.batchDraw = &DrawBatch;
        // The node will keep a bare pointer to these slots, so the fixture owns them for as long
        // as the queue is in use. Growing a deque at its end does not move the vectors already in
        // it.
        std::vector<RenderNodeMaterial>& slots = m_Slots.emplace_back();
        // Custom queues may be fewer than the materials: two materials with {3000} give slot 0
        // queue 3000 and slot 1 the value -1.
        for (size_t m = 0; m < materials.size(); ++m)
            slots.push_back(RenderNodeMaterial{materials[m]->AcquireSharedMaterialData(), m < customQueues.size() ? customQueues[m] : -1});
        // Taken after the last push_back, which could have moved the slots to new memory.
        node.materials = slots.data();
        node.materialCount = static_cast<int32_t>(slots.size());
        return index;
    }

    // The context over the test's queue, the camera set up.
    RenderLoopContext& MakeContext()
    {
        context = CreateRenderLoopContext(*camera, queue, camera->GetRenderLoop());
        SetupRenderLoopCamera(camera->GetRenderLoop(), false, false);
        return *context;
    }
    // Ends what MakeContext began. The reference it returned must not be used after this.
    void ReleaseContext() { ReleaseRenderLoopContext(camera->GetRenderLoop()); context = nullptr; }

    // The events whose text starts with one of the prefixes, in order.
    std::vector<std::string> EventsStartingWith(std::initializer_list<const char*> prefixes) const
    {
        std::vector<std::string> out;
        for (const std::string& line : events)
        {
            for (const char* prefix : prefixes)
            {
                // A search limited to position 0 matches at the start of the line and nowhere
                // else. The break keeps a line that fits two prefixes from being listed twice.
                if (line.rfind(prefix, 0) == 0)
                {
                    out.push_back(line);
                    break;
                }
            }
        }
        return out;
    }

    // "draw node 3 sub 0 channels 1": the channels name the pass applied.
    static void RecordDraw(int32_t nodeIndex, uint32_t channels, int32_t subMesh)
    {
        s_Current->events.push_back("draw node " + std::to_string(nodeIndex) + " sub " + std::to_string(subMesh) + " channels " +
                                    std::to_string(channels));
    }
    static void DrawNode(RenderNodeQueue&, int32_t nodeIndex, uint32_t channels, int32_t subMesh) { RecordDraw(nodeIndex, channels, subMesh); }
    static void DrawBatch(RenderNodeQueue&, const void* batchData, uint32_t channels)
    {
        // A batch is written out as one line per entry, in the same form as single draws, so the
        // expected lines do not depend on whether nodes were batched.
        const RenderNodeBatch& batch = static_cast<const BatchRendererBatch*>(batchData)->batch;
        for (int32_t i = 0; i < batch.count; ++i)
            RecordDraw(batch.entries[i].nodeIndex, channels, batch.entries[i].subMeshIndex);
    }

    Camera* camera = nullptr;
    RenderNodeQueue queue{kMemTempJobAlloc};
    RenderLoopContext* context = nullptr;
    CullResults cullResults;
    std::vector<std::string> events;

private:
    // Inline, so the header can define it and still be included by several test sources that share
    // the one pointer.
    static inline ForwardRenderTest* s_Current = nullptr;
    std::vector<InstanceID> m_Objects;
    std::deque<std::vector<RenderNodeMaterial>> m_Slots;
    PlayerSettings* m_PlayerSettings = nullptr;
    bool m_OwnsPassContext = false;
    bool m_OwnsJobSystem = false;
};
