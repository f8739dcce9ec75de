/*
 * Two pairs of benchmarks share one RendererField, built on first use and never torn down. In the
 * update pair, MoveSome shifts 100 renderers per iteration, and then either the update manager
 * brings the scene up to date or a plain loop recomputes all renderers in place. In the fill pair,
 * render nodes are made either by a RenderNodeQueue through its prepare job or by HeapNodes on the
 * calling thread. The fill benchmarks first do one untimed fill between two readings of
 * LiveAllocations, which gives the allocations per node they report.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/GameObjects/Transform/TransformMath.h"
#include "Runtime/Core/Math/Geometry/AABBUtility.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Renderers/MeshFilter.h"
#include "Runtime/Graphics/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Renderers/RendererUpdateManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialShaderRuntime.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "bench/Support/BenchObjectModel.h"

// Renderer work per frame: keeping 10000 mesh renderers' world placement
// current when 1% of them move (the changed-transform systems against a
// loop over every renderer), and filling the render nodes of 10000 visible
// mesh renderers (page-allocated material slots and draw data against a
// heap allocation per node).

namespace
{
constexpr int kRendererCount = 10000;
constexpr int kMovedPerFrame = kRendererCount / 100;
constexpr int kMaterialsPerRenderer = 2;

// The live allocations of every allocator: what a fill leaves allocated.
int64_t LiveAllocations()
{
    MemoryManager& memory = GetMemoryManager();
    int64_t count = 0;
    for (int i = 0; i < memory.GetRegisteredAllocatorCount(); ++i)
        count += memory.GetRegisteredAllocator(i)->GetAllocationCount();
    // The fallback allocator is added apart from the registered ones and may be absent. Callers
    // subtract two readings, so allocations that were there before cancel out.
    if (BaseAllocator* fallback = memory.GetFallbackAllocator())
        count += fallback->GetAllocationCount();
    return count;
}

// A run-time form for any shader, with no default properties: enough for
// materials to build.
class BuildingShaderRuntime : public MaterialShaderRuntime
{
public:
    const void* GetRuntimeShader(const Shader&) override { return this; }
};

// kRendererCount game objects in a grid, each with a mesh filter and a mesh
// renderer of two materials drawing one uploaded cube, on a recording
// device; made once for every benchmark of the file.
class RendererField
{
public:
    RendererField()
    {
        // The object model is started before the first CreateFromType, and the device is set
        // before UpdateMeshBuffers uploads the cube.
        StartBenchObjectModel();
        ApplyGraphicsCapsPreset(GraphicsCapsPreset::GLES);
        SetGfxDevice(&m_Device);
        m_Mesh = static_cast<Mesh*>(Object::CreateFromType(Mesh::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        const Vector3f corners[8] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
                                     {-0.5f, -0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},  {0.5f, 0.5f, 0.5f},  {-0.5f, 0.5f, 0.5f}};
        m_Mesh->SetVertices(corners, 8);
        // Twelve triangles, two for each face of the cube.
        const int32_t indices[36] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4, 3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
        m_Mesh->SetIndices(indices, 36, 0, kPrimitiveTriangles, kMeshIndicesDefault);
        m_Mesh->RecalculateBounds(false);
        m_Mesh->UpdateMeshBuffers();
        // Built and hashed, as after their first draw.
        BuildingShaderRuntime runtime;
        SetMaterialShaderRuntime(&runtime);
        m_Shader = static_cast<Shader*>(Object::CreateFromType(Shader::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        for (int i = 0; i < kMaterialsPerRenderer; ++i)
        {
            Material* material = Material::CreateMaterial(m_Shader, 0);
            material->SetCustomRenderQueue(2000 + i);
            // Acquiring makes the shared data now rather than in the first fill; the reference it
            // returns is given back at once.
            ReleaseSharedMaterialData(material->AcquireSharedMaterialData());
            m_Materials.push_back(material);
        }
        // runtime is a local of this constructor, so the global must let go of it before it is
        // destroyed.
        SetMaterialShaderRuntime(nullptr);
        for (int i = 0; i < kRendererCount; ++i)
        {
            GameObject* gameObject = CreateGameObjectWithComponents("Bench Renderer", {"Transform"});
            // A grid of 100 by 100 with a spacing of 2: renderer 250 stands at x 100, z 4.
            gameObject->QueryComponent<Transform>()->SetLocalPosition(Vector3f(static_cast<float>(i % 100) * 2.0f, 0.0f, static_cast<float>(i / 100) * 2.0f));
            MeshFilter& filter = *static_cast<MeshFilter*>(AddComponent(*gameObject, MeshFilter::GetTypeRecordStatic()));
            filter.SetMesh(m_Mesh->GetInstanceID());
            MeshRenderer& renderer = *static_cast<MeshRenderer*>(AddComponent(*gameObject, MeshRenderer::GetTypeRecordStatic()));
            renderer.SetMaterialCount(kMaterialsPerRenderer);
            for (int m = 0; m < kMaterialsPerRenderer; ++m)
                renderer.SetMaterial(m, m_Materials[static_cast<size_t>(m)]->GetInstanceID());
            m_Renderers.push_back(&renderer);
        }
        // Works off the changes that the setup caused, so the first timed frame has only its own
        // moves to handle.
        GetRendererUpdateManagerPtr()->UpdateAll(GetRendererScenePtr());
    }
    // Left to the process's end, as the player's level stays loaded.
    RendererField(const RendererField&) = delete;

    const std::vector<MeshRenderer*>& Renderers() const { return m_Renderers; }

    // A frame's moves: kMovedPerFrame renderers spread over the field.
    void MoveSome(int frame)
    {
        // The height runs through 0 to 6. A renderer is picked again 100 frames later, and 100 % 7
        // is 2, so within one run that visit brings a height different from the last one, a real
        // change and not a repeat.
        const float lift = static_cast<float>(frame % 7);
        for (int i = 0; i < kMovedPerFrame; ++i)
        {
            // The picks lie 100 apart and shift by one each frame: frame 3 moves 3, 103, 203 and
            // on to 9903. All 100 are different, and 100 frames in a row cover the field.
            const size_t index = static_cast<size_t>((i * 100 + frame) % kRendererCount);
            Transform& transform = *static_cast<Transform*>(m_Renderers[index]->GetGameObject().GetTransformComponent());
            Vector3f position = transform.GetLocalPosition();
            position.y = lift;
            transform.SetLocalPosition(position);
        }
    }

    // Every renderer's slot among the scene's dynamic slots.
    std::vector<int32_t> VisibleIndices() const
    {
        std::vector<int32_t> indices;
        // Scene handles count the static renderers first, so taking their number away turns a
        // handle into an index among the dynamic nodes, the form PrepareAll needs.
        const int32_t staticCount = GetRendererScene().GetStaticCount();
        for (const MeshRenderer* renderer : m_Renderers)
            indices.push_back(renderer->GetSceneHandle() - staticCount);
        return indices;
    }

private:
    RecordingGfxDevice m_Device;
    Mesh* m_Mesh = nullptr;
    Shader* m_Shader = nullptr;
    std::vector<Material*> m_Materials;
    std::vector<MeshRenderer*> m_Renderers;
};

RendererField& Field()
{
    // Held by pointer and never deleted, so no destructor runs at exit.
    static RendererField* field = new RendererField();
    return *field;
}

// ---- Render/UpdateAll: 10000 renderers, 1% moved per frame ----

void UpdateAllChanged(benchmark::State& state)
{
    // Field comes first: on the first call its constructor starts the object model, and the
    // manager and scene are fetched only after that.
    RendererField& field = Field();
    RendererUpdateManager& updates = *GetRendererUpdateManagerPtr();
    RendererScene* scene = GetRendererScenePtr();
    int frame = 0;
    for (auto _ : state)
    {
        field.MoveSome(++frame);
        updates.UpdateAll(scene);
    }
    // Counts all 10000 renderers though only 100 moved, so the rate compares directly with that of
    // the loop over all of them.
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}

// The peer: the same moves, then every renderer's matrix and bounds
// recomputed from its transform whether it moved or not.
void UpdateAllRefreshEvery(benchmark::State& state)
{
    RendererField& field = Field();
    AABB* bounds = GetRendererScene().GetBounds();
    int frame = 0;
    for (auto _ : state)
    {
        field.MoveSome(++frame);
        for (MeshRenderer* renderer : field.Renderers())
        {
            const TransformAccess access = static_cast<Transform*>(renderer->GetGameObject().GetTransformComponent())->GetTransformAccess();
            RendererTransformInfo& info = renderer->m_TransformInfo;
            // The old matrix is saved before it is overwritten, and the world box is computed
            // after the new matrix, which it is made from.
            info.previousWorldMatrix = info.worldMatrix;
            CalculateLocalToWorldMatrix(*access.hierarchy, access.index, info.worldMatrix);
            info.transformType = ComputeWorldScaleKind(*access.hierarchy, access.index);
            TransformAABB(info.localAABB, info.worldMatrix, info.worldAABB);
            bounds[renderer->GetSceneHandle()] = info.worldAABB;
        }
        benchmark::DoNotOptimize(bounds);
    }
    // What the systems gathered meanwhile is not this loop's work.
    GetRendererUpdateManagerPtr()->UpdateAll(GetRendererScenePtr());
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}

// ---- Render/FillNodes: 10000 visible mesh renderers of two materials ----

void PrepareAll(RenderNodeQueue& queue, std::vector<int32_t>& indices)
{
    // Only source 1 is filled, with the dynamic nodes. The index list and the node array must sit
    // in the same slot, since the indices point into that array.
    RenderNodeSourceList lists[kCullingSourceCount];
    const SceneNode* listNodes[kCullingSourceCount] = {};
    lists[1] = RenderNodeSourceList{indices.data(), static_cast<int32_t>(indices.size()), 0};
    listNodes[1] = GetRendererScene().GetDynamicNodes();
    // The schedule is finished before returning, because the lists handed to it are locals of this
    // function.
    RenderNodePrepareJob::Finish(RenderNodePrepareJob::Schedule(queue, lists, listNodes, nullptr, kRenderNodePrepareProbes));
}

void ReportFill(benchmark::State& state, double allocationsPerNode)
{
    state.SetItemsProcessed(state.iterations() * kRendererCount);
    // kIsRate divides by seconds, so dividing by 1000 first gives nodes per millisecond: 100 fills
    // in one second are 1000000 nodes, shown as 1000.
    state.counters["nodesPerMs"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRendererCount / 1000.0, benchmark::Counter::kIsRate);
    state.counters["heapAllocationsPerNode"] = allocationsPerNode;
}

void FillNodesPaged(benchmark::State& state)
{
    RendererField& field = Field();
    std::vector<int32_t> indices = field.VisibleIndices();
    double allocationsPerNode = 0.0;
    {
        // Counted once outside the timing: what the filled queue holds.
        RenderNodeQueue queue(kMemRenderer);
        // Read after the queue is constructed and again before Cleanup, so the difference is what
        // the fill leaves allocated, without the queue's own construction.
        const int64_t before = LiveAllocations();
        PrepareAll(queue, indices);
        allocationsPerNode = static_cast<double>(LiveAllocations() - before) / queue.GetPreparedCount();
        queue.Cleanup();
    }
    for (auto _ : state)
    {
        // A new queue for each iteration, so the timing takes in building it, filling it and
        // cleaning it up.
        RenderNodeQueue queue(kMemRenderer);
        PrepareAll(queue, indices);
        benchmark::DoNotOptimize(queue.GetNodes());
        queue.Cleanup();
    }
    ReportFill(state, allocationsPerNode);
}

// The peer: the same shared fill steps on the main thread, but each node's
// material slots and draw data in heap blocks of their own.
struct HeapNodes
{
    std::vector<RenderNode> nodes;

    void Fill(const std::vector<MeshRenderer*>& renderers)
    {
        // clear in Release keeps the vector's capacity, so after the first fill this resize to the
        // same size needs no new block.
        nodes.resize(renderers.size());
        for (size_t i = 0; i < renderers.size(); ++i)
        {
            MeshRenderer& renderer = *renderers[i];
            RenderNode& node = nodes[i];
            BaseRenderer::FillRenderNodeBasics(renderer, renderer.m_TransformInfo, node, 0.0f);
            const int32_t count = renderer.GetMaterialCount();
            node.materialCount = count;
            // First of the node's two heap blocks; the other is the MeshRenderingData below.
            node.materials = static_cast<RenderNodeMaterial*>(KESTU_MALLOC(kMemRenderer, sizeof(RenderNodeMaterial) * static_cast<size_t>(count)));
            for (int32_t m = 0; m < count; ++m)
            {
                Material* material = PPtr<Material>(renderer.GetMaterialInstanceID(m)).Get();
                // The slot owns the reference acquired here until Release gives it back.
                node.materials[m] = RenderNodeMaterial{material->AcquireSharedMaterialData(), material->GetCustomRenderQueue()};
            }
            MeshRenderingData* data = KESTU_NEW(MeshRenderingData, kMemRenderer)();
            renderer.GetCachedMesh()->AcquireMeshRenderingData(*data, nullptr);
            node.customData = data;
        }
    }
    void Release()
    {
        // Undoes Fill: the material references go back while the slot array can still be read,
        // then the array is freed, and the draw data releases what it acquired before it is
        // deleted.
        for (RenderNode& node : nodes)
        {
            for (int32_t m = 0; m < node.materialCount; ++m)
                ReleaseSharedMaterialData(node.materials[m].material);
            KESTU_FREE(kMemRenderer, node.materials);
            MeshRenderingData* data = static_cast<MeshRenderingData*>(node.customData);
            data->Release();
            KESTU_DELETE(data, kMemRenderer);
            if (node.customProperties != nullptr)
                node.customProperties->Release();
        }
        nodes.clear();
    }
};

void FillNodesHeapPerNode(benchmark::State& state)
{
    RendererField& field = Field();
    HeapNodes heap;
    double allocationsPerNode = 0.0;
    {
        const int64_t before = LiveAllocations();
        heap.Fill(field.Renderers());
        allocationsPerNode = static_cast<double>(LiveAllocations() - before) / static_cast<double>(heap.nodes.size());
        heap.Release();
    }
    for (auto _ : state)
    {
        heap.Fill(field.Renderers());
        benchmark::DoNotOptimize(heap.nodes.data());
        heap.Release();
    }
    ReportFill(state, allocationsPerNode);
}
} // namespace

// Wall-clock time, because the main thread's processor time would leave out any work done on other
// threads.
BENCHMARK(UpdateAllChanged)->Name("Render/UpdateAll/Kestu")->UseRealTime();
BENCHMARK(UpdateAllRefreshEvery)->Name("Render/UpdateAll/RefreshEvery")->UseRealTime();
BENCHMARK(FillNodesPaged)->Name("Render/FillNodes/Kestu")->UseRealTime();
BENCHMARK(FillNodesHeapPerNode)->Name("Render/FillNodes/HeapPerNode")->UseRealTime();
