/*
 * Calls the script-facing camera, renderer, material, mesh, texture, sprite and culling group
 * bindings directly and checks what they return, raise, log or change in the native object. The
 * fixture puts a recording graphics device and a counting raycast in the global slots for as long
 * as a test runs, then destroys the test's assets before it lets go of the device. A typical test
 * wraps a native object, calls a binding on the wrapper and compares the outcome with the native
 * side. Refusals show up either as a caught scripting exception or as a log line, and the tests
 * tell the two apart.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistryFunctions.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Scene/CullingGroup.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Geometry/Ray.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/IRaycast.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Core/Scripting/ScriptingObjectLayout.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Scripting/Bindings/Rendering/AbandonedCullingGroups.h"
#include "Runtime/Scripting/Bindings/Rendering/RenderingBindings.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Scripting/Bindings/BindingTestSupport.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace
{
// Counts the queries the camera's mouse events make and answers none.
class CountingRaycast : public IRaycast
{
public:
    void BatchSweepParticles(const ParticleStepParameters&, const dynamic_array<ParticleSegmentGroup>&, int32_t, const ParticleQuerySettings&,
                             dynamic_array<ParticleCollisionRecord>&, dynamic_array<ParticleForceRecord>&) override
    {
    }
    void ApplyParticleForces(const dynamic_array<ParticleForceRecord>&) override {}
    void BatchTestColliders(ParticleTestGroup*, int32_t, Collider* const*, int32_t) override {}
    // Keeps the arguments of the latest query only, while the counter runs on until a test resets
    // it. Returning false reports no hit, so the hit record stays unwritten and the camera binding
    // has no object to return.
    bool RaycastClosest(const Ray& ray, uint32_t layerMask, int32_t, RaycastHit&, float maxDistance) override
    {
        ++queries;
        lastRay = ray;
        lastMask = layerMask;
        lastDistance = maxDistance;
        return false;
    }
    void RaycastAllInto(const Ray&, uint32_t, int32_t, dynamic_array<RaycastHit>&, float) override {}
    GameObject* GetHitGameObject(const RaycastHit&) override { return nullptr; }

    int queries = 0;
    Ray lastRay{};
    uint32_t lastMask = 0;
    float lastDistance = 0.0f;
};

class RenderingBindings : public BindingTest
{
protected:
    RenderingBindings()
    {
        // The members are already constructed when this body runs, so the global slots can take
        // the addresses of device and raycast here.
        SetGfxDevice(&device);
        // Makes a manager only when there is none and remembers having done so, because the
        // destructor must not destroy one that was there before.
        if (GetRenderManagerPtr() == nullptr)
        {
            CreateRenderManager();
            m_MadeRegistry = true;
        }
        InstallCameraFunctions();
        m_SavedRaycast = GetIRaycast();
        SetIRaycast(&raycast);
    }
    ~RenderingBindings() override
    {
        // Puts the earlier interface back before the raycast member dies, or the global pointer
        // would dangle.
        SetIRaycast(m_SavedRaycast);
        // Goes from the newest asset to the oldest and looks each one up by ID. An asset the test
        // has already destroyed resolves to null and is skipped, which a stored pointer could not
        // tell.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::IDToPointer(*it))
                Object::DestroyObjectImmediately(object);
        if (m_MadeRegistry)
            DestroyRenderManager();
        // Comes after the assets and the manager are gone, so their destruction still finds a
        // device, and before the device member itself ends.
        SetGfxDevice(nullptr);
    }

    // The camera is not entered in m_Objects; it belongs to the game object that MakeGameObject
    // supplies.
    Camera& MakeCamera(const char* name)
    {
        GameObject& gameObject = MakeGameObject(name);
        AddComponentsByName(gameObject, {"Camera"});
        return *gameObject.QueryComponent<Camera>();
    }
    template <class T>
    T& MakeAsset(const char* name)
    {
        T* object = NewTestObject<T>();
        object->Reset();
        object->SetName(name);
        m_Objects.push_back(object->GetInstanceID());
        return *object;
    }

    RecordingGfxDevice device;
    CountingRaycast raycast;

private:
    IRaycast* m_SavedRaycast = nullptr;
    bool m_MadeRegistry = false;
    std::vector<InstanceID> m_Objects;
};

ScriptingArrayPtr CameraArray(size_t length)
{
    ScriptingClassPtr camera = GetCoreModuleScriptingClasses().camera;
    // Falls back to an array of plain objects when the camera class is not available, so the
    // length checks can still run.
    return ScriptingArrayNew(camera != nullptr ? camera : GetCoreModuleScriptingClasses().object, length);
}

TEST_F(RenderingBindings, EveryNameOfTheFamilyResolvesToItsBody)
{
    using Table = InternalCallTable<RenderingInternalCalls>;
    // A call added to or dropped from the table stops the build here until the number is changed
    // too. The loop below then checks that each name is bound at run time.
    static_assert(Table::count == 76);
    for (const char* name : Table::names)
        EXPECT_NE(ResolveInternalCall(name), nullptr) << name;
}

TEST_F(RenderingBindings, GetAllCamerasFillsAnArrayAsLongAsTheCountAndRefusesAShorterOne)
{
    Camera& first = MakeCamera("First");
    Camera& second = MakeCamera("Second");
    second.SetDepth(5.0f);
    // An exact count needs a registry without cameras from elsewhere. The array lengths below, 2
    // and 1, are chosen against it: one just fits and the other is one short.
    ASSERT_EQ(CameraBindings::get_allCamerasCount(), 2);

    ScriptingArrayPtr exact = CameraArray(2);
    EXPECT_EQ(CameraBindings::GetAllCameras(exact), 2);
    EXPECT_EQ(NativeOf(*ScriptingArrayGetReference(exact, 0)), &first);
    EXPECT_EQ(NativeOf(*ScriptingArrayGetReference(exact, 1)), &second);

    const CaughtScriptingException shorter = CatchScriptingException([] { CameraBindings::GetAllCameras(CameraArray(1)); });
    EXPECT_EQ(shorter.className, "System.ArgumentException");
    EXPECT_EQ(shorter.message,
              "Passed in array to fill with cameras is to small to hold the number of cameras. Use Camera.allCamerasCount to get the needed size.");
    // A null array is told apart from a short one by its exception class, and its message is the
    // literal text "(null)".
    const CaughtScriptingException none = CatchScriptingException([] { CameraBindings::GetAllCameras(nullptr); });
    EXPECT_EQ(none.className, "System.NullReferenceException");
    EXPECT_EQ(none.message, "(null)");
}

TEST_F(RenderingBindings, TheMouseRaycastSkipsAZeroDistanceOrDirectionAndOtherwiseQueriesTheNormalisedRayWithoutLayerTwo)
{
    ScriptingObjectPtr camera = Wrap(MakeCamera("Eye"));
    struct Case
    {
        Vector3f direction;
        float distance;
        bool queries;
    };
    // The third direction is not zero but is too short to normalise, so it counts as none. The
    // querying case has to stay last and the only one of its kind, because the checks after the
    // loop read the arguments it left behind.
    for (const Case& c : {Case{Vector3f(0, 0, 2), 0.0f, false}, Case{Vector3f(0, 0, 0), 10.0f, false}, Case{Vector3f(0, 0, 1e-6f), 10.0f, false},
                          Case{Vector3f(0, 0, 2), 10.0f, true}})
    {
        // Reset for each case, so that the expected count is 0 or 1 and not a running total.
        raycast.queries = 0;
        const Ray ray(Vector3f(1, 2, 3), c.direction);
        // The result is null even when the query is made, since the stub never reports a hit; only
        // the counter tells the cases apart.
        EXPECT_EQ(CameraBindings::INTERNAL_CALL_RaycastTry(camera, &ray, c.distance, 0), nullptr);
        EXPECT_EQ(raycast.queries, c.queries ? 1 : 0) << c.distance;
    }
    // The direction (0, 0, 2) arrives as (0, 0, 1). The distance stays 10 and is not rescaled by
    // the original length.
    EXPECT_EQ(raycast.lastRay.direction.z, 1.0f);
    EXPECT_EQ(raycast.lastDistance, 10.0f);
    // Layer two is bit 1 << 2 = 4. The full mask is the culling mask and the event mask combined,
    // less that bit: if both had all bits set, the query would get 0xFFFFFFFB. The 0 passed as the
    // last argument has no part in it.
    EXPECT_EQ(raycast.lastMask & 4u, 0u);
    EXPECT_EQ(raycast.lastMask, NativeOf<Camera>(camera)->GetCullingMask() & NativeOf<Camera>(camera)->GetEventMask() & ~4u);
    const Ray ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1));
    EXPECT_EQ(CameraBindings::INTERNAL_CALL_RaycastTry2D(camera, &ray, 10.0f, -1), nullptr);
}

TEST_F(RenderingBindings, TheCameraGettersReadItsFieldsAndScreenPointToRayIgnoresZ)
{
    Camera& camera = MakeCamera("Eye");
    // The four values all differ, so a getter that reads a neighbouring field is noticed.
    camera.SetDepth(-2.5f);
    camera.SetCullingMask(0x55u);
    camera.SetClearFlags(3);
    camera.SetTargetDisplay(2);
    ScriptingObjectPtr managed = Wrap(camera);
    EXPECT_EQ(CameraBindings::get_depth(managed), -2.5f);
    EXPECT_EQ(CameraBindings::get_cullingMask(managed), 0x55);
    EXPECT_EQ(CameraBindings::get_clearFlags(managed), 3);
    EXPECT_EQ(CameraBindings::get_targetDisplay(managed), 2);
    EXPECT_EQ(CameraBindings::get_targetTexture(managed), nullptr);
    // Goes the other way: written through the binding and read from the native camera.
    CameraBindings::set_fieldOfView(managed, 40.0f);
    EXPECT_EQ(camera.GetFieldOfView(), 40.0f);

    // The same pixel at two depths. The rays are compared without a tolerance, because a z that is
    // truly ignored leaves identical inputs and so identical results.
    const Vector3f near(10, 20, 0), far(10, 20, 50);
    Ray fromNear, fromFar;
    CameraBindings::INTERNAL_CALL_ScreenPointToRay(managed, &near, &fromNear);
    CameraBindings::INTERNAL_CALL_ScreenPointToRay(managed, &far, &fromFar);
    EXPECT_EQ(fromNear.origin, fromFar.origin);
    EXPECT_EQ(fromNear.direction, fromFar.direction);
}

TEST_F(RenderingBindings, TheSortingOrderIsSignedSixteenBitsAndTheDefaultLayerHasIDZero)
{
    GameObject& gameObject = MakeGameObject("Sorted");
    auto& renderer = *static_cast<MeshRenderer*>(AddComponent(gameObject, MeshRenderer::GetTypeRecordStatic()));
    // A negative value shows that the sign survives: the same sixteen bits read as unsigned would
    // give 65529.
    renderer.SetSortingOrder(-7);
    EXPECT_EQ(RendererBindings::get_sortingOrder(Wrap(renderer)), -7);
    EXPECT_EQ(RendererBindings::get_sortingLayerID(Wrap(renderer)), 0);
    EXPECT_EQ(SortingLayerBindings::GetLayerValueFromID(0), 0);
}

TEST_F(RenderingBindings, SetMaterialReplacesSlotZeroAndKeepsTheSlotCount)
{
    GameObject& gameObject = MakeGameObject("Rock");
    auto& renderer = *static_cast<MeshRenderer*>(AddComponent(gameObject, MeshRenderer::GetTypeRecordStatic()));
    Material& stone = MakeAsset<Material>("Stone");
    renderer.SetMaterialCount(3);
    // The 11 is only an ID and needs no material behind it, since the slots are compared by ID. It
    // marks slot 1 so that an overwrite would be seen.
    renderer.SetMaterial(1, 11);
    RendererBindings::set_material(Wrap(renderer), Wrap(stone));
    EXPECT_EQ(renderer.GetMaterialCount(), 3);
    EXPECT_EQ(renderer.GetMaterialInstanceID(0), stone.GetInstanceID());
    EXPECT_EQ(renderer.GetMaterialInstanceID(1), 11);

    // With no slots at all, the setter has to make slot 0 before it can store anything. A null
    // material still leaves one slot, holding the ID for none.
    renderer.SetMaterialCount(0);
    RendererBindings::set_material(Wrap(renderer), nullptr);
    EXPECT_EQ(renderer.GetMaterialCount(), 1);
    EXPECT_EQ(renderer.GetMaterialInstanceID(0), kInstanceIDNone);
}

TEST_F(RenderingBindings, SetIntImplStoresTheIntegerAsAFloat)
{
    Material& material = MakeAsset<Material>("Plain");
    const int32_t id = ShaderBindings::PropertyToID(String("_Steps"));
    // Three survives the conversion exactly. A float holds whole numbers without loss only up to
    // 16777216, so larger integers set this way may come back rounded.
    MaterialBindings::SetIntImpl(Wrap(material), id, 3);
    EXPECT_EQ(material.GetFloat(FastPropertyName(id)), 3.0f);
}

TEST_F(RenderingBindings, PropertyToIDGivesMinusOneForNullAndOneIDPerName)
{
    // Valid IDs start at 0, so -1 cannot be mistaken for a property.
    EXPECT_EQ(ShaderBindings::PropertyToID(nullptr), -1);
    const int32_t id = ShaderBindings::PropertyToID(String("_BindingTint"));
    EXPECT_GE(id, 0);
    // Asks again with a separately made string, so the match has to be on the text and not on the
    // string object.
    EXPECT_EQ(ShaderBindings::PropertyToID(String("_BindingTint")), id);
    EXPECT_STREQ(FastPropertyName(id).GetName(), "_BindingTint");
}

TEST_F(RenderingBindings, InstancedDrawsTakeAtMost1023Instances) { EXPECT_EQ(GraphicsBindings::Internal_GetMaxDrawMeshInstanceCount(), 1023); }

TEST_F(RenderingBindings, BlitWithoutAMaterialRaises)
{
    const Vector2f scale(1, 1), offset(0, 0);
    // Source and destination are null as well, yet the message speaks of the material, so a
    // missing material is what a script gets told about.
    const CaughtScriptingException caught =
        CatchScriptingException([&] { GraphicsBindings::INTERNAL_CALL_Internal_BlitMaterial(nullptr, nullptr, nullptr, -1, true, &scale, &offset); });
    EXPECT_EQ(caught.className, "System.ArgumentException");
    EXPECT_EQ(caught.message, "material is null");
}

TEST_F(RenderingBindings, HasChannelIsFalseForChannelMinusOneAndFollowsTheLayout)
{
    Mesh& mesh = MakeAsset<Mesh>("Quad");
    const Vector3f vertices[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    mesh.SetVertices(vertices, 3);
    ScriptingObjectPtr managed = Wrap(mesh);
    // No channel has the number -1, so it must be answered before it is used to pick one. Channel
    // 0 holds the positions set above, and channel 1, the normals, was never filled.
    EXPECT_FALSE(MeshBindings::HasChannel(managed, -1));
    EXPECT_TRUE(MeshBindings::HasChannel(managed, 0));
    EXPECT_FALSE(MeshBindings::HasChannel(managed, 1));
}

TEST_F(RenderingBindings, AMeshWithoutReadAccessLogsTheChannelItWasAskedFor)
{
    Mesh& mesh = MakeAsset<Mesh>("Rock");
    mesh.SetIsReadable(false);
    ScriptingObjectPtr managed = Wrap(mesh);
    EXPECT_FALSE(MeshBindings::get_canAccess(managed));
    // Cleared after the setup, so the counts below cover just the three calls that follow.
    log.Clear();
    // The channel number selects the word in the message: 1 gives "normals". The index variant
    // takes no channel and has its own wording.
    MeshBindings::PrintErrorCantAccessMesh(managed, 1);
    MeshBindings::PrintErrorCantAccessMeshForIndices(managed);
    MeshBindings::RecalculateBounds(managed);
    EXPECT_EQ(log.CountContaining("Not allowed to access normals on mesh 'Rock' (isReadable is false; Read/Write must be enabled in import settings)"), 1u);
    EXPECT_EQ(log.CountContaining("Not allowed to access triangles/indices on mesh 'Rock'"), 1u);
    EXPECT_EQ(log.CountContaining("Not allowed to call RecalculateBounds() on mesh 'Rock'"), 1u);
}

TEST_F(RenderingBindings, TheSubMeshIndexErrorsNeverRaiseEvenWithoutANativeMesh)
{
    log.Clear();
    const CaughtScriptingException caught = CatchScriptingException([] {
        // One call gets a managed object with no native mesh and the other gets null. The messages
        // name no mesh, so neither call needs one to write its line.
        MeshBindings::PrintErrorBadSubmeshIndexTriangles(NewHolder());
        MeshBindings::PrintErrorBadSubmeshIndexIndices(nullptr);
    });
    EXPECT_FALSE(caught.Raised());
    EXPECT_EQ(log.CountContaining("Failed getting triangles. Submesh index is out of bounds."), 1u);
    EXPECT_EQ(log.CountContaining("Failed getting indices. Submesh index is out of bounds."), 1u);
}

TEST_F(RenderingBindings, TrianglesGoInAndComeBackAsAScriptArray)
{
    Mesh& mesh = MakeAsset<Mesh>("Tri");
    const Vector3f vertices[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    mesh.SetVertices(vertices, 3);
    ScriptingObjectPtr managed = Wrap(mesh);
    ScriptingArrayPtr triangles = ScriptingArrayNew(GetCommonScriptingClasses().int32, 3);
    // Out of ascending order on purpose: a path that sorted or rebuilt the indices would not
    // return 0, 2, 1.
    const int32_t indices[3] = {0, 2, 1};
    std::memcpy(ScriptingArrayElementAddress(triangles, 0, sizeof(int32_t)), indices, sizeof(indices));
    // Triangles given for submesh -1 end up in submesh 0, which is then the only one and is read
    // back below.
    MeshBindings::SetTrianglesImpl(managed, -1, triangles, 3, true);
    EXPECT_EQ(MeshBindings::get_subMeshCount(managed), 1);
    ScriptingArrayPtr back = MeshBindings::GetIndicesImpl(managed, 0);
    ASSERT_EQ(ScriptingArrayLength(back), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(*static_cast<int32_t*>(ScriptingArrayElementAddress(back, i, sizeof(int32_t))), indices[i]);

    // Claims four indices for an array of three. The count must be checked against the array's
    // length, or the copy would read past its end.
    const CaughtScriptingException tooMany = CatchScriptingException([&] { MeshBindings::SetTrianglesImpl(managed, 0, triangles, 4, true); });
    EXPECT_EQ(tooMany.className, "System.ArgumentOutOfRangeException");
    // Three ints are not three positions: the channel would read 36 bytes of 12.
    const CaughtScriptingException tooSmall =
        CatchScriptingException([&] { MeshBindings::SetArrayForChannelImpl(managed, 0, 0, 3, triangles, 3); });
    EXPECT_EQ(tooSmall.className, "System.ArgumentOutOfRangeException");
    // The refused position write must leave the mesh as it was, with its three vertices.
    EXPECT_EQ(mesh.GetVertexCount(), 3u);

    ScriptingArrayPtr normals = ScriptingArrayNew(GetCoreModuleScriptingClasses().vector3, 3);
    const Vector3f up[3] = {Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1)};
    std::memcpy(ScriptingArrayElementAddress(normals, 0, sizeof(Vector3f)), up, sizeof(up));
    // The accepted counterpart of the refused write: three normals of 12 bytes need 36, and the
    // array holds exactly that.
    MeshBindings::SetArrayForChannelImpl(managed, 1, 0, 3, normals, 3);
    ASSERT_TRUE(MeshBindings::HasChannel(managed, 1));
    ScriptingArrayPtr read = MeshBindings::GetAllocArrayFromChannelImpl(managed, 1, 0, 3);
    ASSERT_EQ(ScriptingArrayLength(read), 3u);
    // Checks the last element, which is right only if the whole array was copied.
    EXPECT_EQ(*static_cast<Vector3f*>(ScriptingArrayElementAddress(read, 2, sizeof(Vector3f))), Vector3f(0, 0, 1));
}

TEST_F(RenderingBindings, EveryChannelRoundTripsBetweenAScriptArrayAndTheMesh)
{
    Mesh& mesh = MakeAsset<Mesh>("Quad");
    const Vector3f vertices[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0)};
    mesh.SetVertices(vertices, 4);
    ScriptingObjectPtr managed = Wrap(mesh);
    const CoreModuleScriptingClasses& classes = GetCoreModuleScriptingClasses();
    // channel, 8-bit colours, dimension, the script's element class and size.
    const struct
    {
        int32_t channel, type, dimension;
        ScriptingClassPtr elementClass;
        size_t elementSize;
    } cases[] = {
        {0, 0, 3, classes.vector3, 12}, {1, 0, 3, classes.vector3, 12}, {2, 1, 4, classes.color32, 4}, {2, 0, 4, classes.color, 16},
        {3, 0, 2, classes.vector2, 8},  {4, 0, 3, classes.vector3, 12}, {5, 0, 4, classes.vector4, 16}, {6, 0, 2, classes.vector2, 8},
        {7, 0, 4, classes.vector4, 16},
    };
    // All cases share one mesh, so the channels pile up. Positions come first and again number
    // four, which keeps the vertex count the later channels are measured against. Channel 2 is
    // written as 8-bit colours and then as floats, so the second write must replace the stored
    // format as well as the values.
    for (const auto& c : cases)
    {
        ASSERT_NE(c.elementClass, nullptr) << c.channel;
        // Distinct bytes per element: floats for float channels, bytes for 8-bit colours.
        std::vector<uint8_t> bytes(4 * c.elementSize);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i * 7 + c.channel);
        if (c.type == 0)
            for (size_t i = 0; i < bytes.size() / 4; ++i)
            {
                // Multiples of a quarter are exact in a float, so the bytes can be compared with
                // memcmp. Channel 1 gets 1.0, 1.25 and so on up to 3.75; these are not unit
                // vectors, so normalising them on the way would be caught.
                const float value = static_cast<float>(i) * 0.25f + static_cast<float>(c.channel);
                std::memcpy(&bytes[i * 4], &value, 4);
            }
        ScriptingArrayPtr values = ScriptingArrayNew(c.elementClass, 4);
        std::memcpy(ScriptingArrayElementAddress(values, 0, c.elementSize), bytes.data(), bytes.size());
        MeshBindings::SetArrayForChannelImpl(managed, c.channel, c.type, c.dimension, values, 4);
        ScriptingArrayPtr back = MeshBindings::GetAllocArrayFromChannelImpl(managed, c.channel, c.type, c.dimension);
        ASSERT_NE(back, nullptr) << c.channel;
        // Channel, type and dimension together must pick the same element class the script used.
        // Equal bytes in an array of another class would not do.
        EXPECT_EQ(ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(back)), ScriptingArrayClassGet(c.elementClass, 1)) << c.channel;
        ASSERT_EQ(ScriptingArrayLength(back), 4u) << c.channel;
        EXPECT_EQ(std::memcmp(ScriptingArrayElementAddress(back, 0, c.elementSize), bytes.data(), bytes.size()), 0) << c.channel << " " << c.type;
    }
    // A dimension without a matching vector class yields null instead of an array, although
    // channel 3 does hold data by now.
    EXPECT_EQ(MeshBindings::GetAllocArrayFromChannelImpl(managed, 3, 0, 5), nullptr) << "no vectors of five";

    // Two normals for four vertices: the mesh's own message, the normals unchanged.
    log.Clear();
    ScriptingArrayPtr two = ScriptingArrayNew(classes.vector3, 2);
    // The array itself is big enough for the two elements claimed, so nothing is raised. The
    // mismatch with the vertex count is found later and only logged.
    MeshBindings::SetArrayForChannelImpl(managed, 1, 0, 3, two, 2);
    EXPECT_EQ(log.CountContaining("Mesh.normals is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array."), 1u)
        << log.Console();
    EXPECT_EQ(ScriptingArrayLength(MeshBindings::GetAllocArrayFromChannelImpl(managed, 1, 0, 3)), 4u);
}

TEST_F(RenderingBindings, AChannelReadsItsOwnElementSizeWhateverDimensionTheScriptPasses)
{
    Mesh& mesh = MakeAsset<Mesh>("Quad");
    const Vector3f vertices[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0)};
    mesh.SetVertices(vertices, 4);
    ScriptingObjectPtr managed = Wrap(mesh);
    const CoreModuleScriptingClasses& classes = GetCoreModuleScriptingClasses();
    // Two 8-byte elements: 16 bytes, short of four positions, normals or tangents.
    ScriptingArrayPtr pairs = ScriptingArrayNew(classes.vector2, 2);
    struct Case
    {
        const char* name;
        int32_t channel, dimension, count;
        const char* exception;  // null: nothing raised
    };
    // Positions, normals and tangents raise an ArgumentException for dimensions 0, 1 and 5.
    // Dimension 2 fails on size instead, measured by the channel's own element: four normals need
    // 4 * 12 = 48 bytes and four tangents 4 * 16 = 64, while the array has 16. Texture coordinates
    // with dimension 0 or 5 are ignored without an exception, even for a count of 1000.
    const Case cases[] = {
        {"positions at dimension 0", 0, 0, 1000, "System.ArgumentException"},
        {"normals at dimension 5", 1, 5, 1000, "System.ArgumentException"},
        {"tangents at dimension 1", 7, 1, 4, "System.ArgumentException"},
        {"normals at dimension 2 read as three floats", 1, 2, 4, "System.ArgumentOutOfRangeException"},
        {"tangents at dimension 2 read as four floats", 7, 2, 4, "System.ArgumentOutOfRangeException"},
        {"texture coordinates at dimension 5 do nothing", 3, 5, 1000, nullptr},
        {"texture coordinates at dimension 0 do nothing", 4, 0, 1000, nullptr},
    };
    for (const Case& c : cases)
    {
        const CaughtScriptingException caught =
            CatchScriptingException([&] { MeshBindings::SetArrayForChannelImpl(managed, c.channel, 0, c.dimension, pairs, c.count); });
        if (c.exception == nullptr)
            EXPECT_FALSE(caught.Raised()) << c.name << ": " << caught.message;
        else
            EXPECT_EQ(caught.className, c.exception) << c.name;
        EXPECT_EQ(mesh.GetVertexCount(), 4u) << c.name;
        // Channel 0 is present from the start, so for the positions case the normals are asked
        // about instead. The other channels must still be absent after the call.
        EXPECT_FALSE(MeshBindings::HasChannel(managed, c.channel == 0 ? 1 : c.channel)) << c.name;
    }
    // No line about bounds may appear: these calls have to end before the mesh compares the array
    // with its vertex count.
    EXPECT_EQ(log.CountContaining("out of bounds"), 0u) << log.Console();
}

TEST_F(RenderingBindings, CreatingATextureWithInvalidParametersDestroysItAndRaises)
{
    ScriptingObjectPtr holder = NewHolder();
    dynamic_array<InstanceID> before(kMemTempAlloc), after(kMemTempAlloc);
    // The textures are counted before and after, because an object created for the failed call and
    // then left behind would show up in no other check here.
    Object::FindInstanceIDsOfType(&NativeType::Texture2D, before);
    const CaughtScriptingException caught =
        CatchScriptingException([&] { Texture2DBindings::Internal_Create(holder, -4, 8, 4, false, false, nullptr); });
    EXPECT_EQ(caught.className, "KestuEngine.KestuException");
    EXPECT_EQ(caught.message, "Failed to create texture because of invalid parameters.");
    // The holder must not keep the address of the destroyed texture.
    EXPECT_EQ(NativeOf(holder), nullptr);
    Object::FindInstanceIDsOfType(&NativeType::Texture2D, after);
    EXPECT_EQ(after.size(), before.size());
}

TEST_F(RenderingBindings, AnUnreadableTexturesBilinearPixelRaisesNamingIt)
{
    Texture2D& texture = MakeAsset<Texture2D>("Stone");
    // The texture gets real storage before its access is withdrawn, so the refusal can come only
    // from the flag and not from missing pixels.
    ASSERT_TRUE(texture.InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1));
    texture.SetIsReadable(false);
    ColorRGBAf color;
    const CaughtScriptingException caught =
        CatchScriptingException([&] { Texture2DBindings::INTERNAL_CALL_GetPixelBilinear(Wrap(texture), 0.5f, 0.5f, &color); });
    EXPECT_EQ(caught.className, "KestuEngine.KestuException");
    EXPECT_EQ(caught.message,
              "Texture 'Stone' is not readable, the texture memory can not be accessed from scripts. You can make the texture readable in the Texture "
              "Import Settings.");
}

TEST_F(RenderingBindings, ATightlyPackedSpritesTextureRectRaisesAndARectanglePackedOneAnswers)
{
    Sprite& sprite = MakeAsset<Sprite>("Leaf");
    sprite.GetRenderData().textureRect = Rectf(2, 3, 4, 5);
    sprite.m_Border = Vector4f(1, 2, 3, 4);
    ScriptingObjectPtr managed = Wrap(sprite);
    struct Case
    {
        uint32_t settings;
        bool raises;
        bool packed;
    };
    // The rectangle is refused only when the sprite is packed and the rectangle flag is missing.
    // An unpacked sprite lacks that flag too and still answers.
    for (const Case& c : {Case{kSpritePacked, true, true}, Case{kSpritePacked | kSpriteRectanglePacking, false, true}, Case{0, false, false}})
    {
        sprite.GetRenderData().settingsRaw = c.settings;
        // Starts empty in each pass, so a width of 4 proves that this call wrote it.
        Rectf rect(0, 0, 0, 0);
        const CaughtScriptingException caught = CatchScriptingException([&] { SpriteBindings::INTERNAL_get_textureRect(managed, &rect); });
        EXPECT_EQ(caught.Raised(), c.raises) << c.settings;
        if (c.raises)
            EXPECT_EQ(caught.message, "Sprite is not rectangle-packed. TextureRect is invalid.");
        else
            EXPECT_EQ(rect.width, 4.0f);
        EXPECT_EQ(SpriteBindings::get_packed(managed), c.packed);
    }
    Vector2f minimum;
    // The smallest size is the sum of opposite borders: 1 + 3 = 4 across and 2 + 4 = 6 up.
    SpriteDataUtilityBindings::Internal_GetMinSize(managed, &minimum);
    EXPECT_EQ(minimum, Vector2f(4, 6));
}

TEST_F(RenderingBindings, ASecondDisposeFindsThePointerClearedAndDoesNothing)
{
    ScriptingObjectPtr holder = NewHolder();
    // The holder carries the only pointer to the group. The first Dispose must clear it when it
    // frees the group, or the second would free the same memory again.
    ScriptingObjectSetCachedPtr(holder, KESTU_NEW(CullingGroup, kMemCulling)());
    CullingGroupBindings::Dispose(holder);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(holder), nullptr);
    CullingGroupBindings::Dispose(holder);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(holder), nullptr);
}

TEST_F(RenderingBindings, AGroupTheFinaliserAbandonsIsDestroyedOnTheMainThreadLater)
{
    ScriptingObjectPtr holder = NewHolder();
    auto* group = KESTU_NEW(CullingGroup, kMemCulling)();
    // Puts the group on the list of live groups, so the test can see whether the finaliser's
    // thread takes it off.
    group->SetListed(true);
    ScriptingObjectSetCachedPtr(holder, group);
    log.Clear();
    // A real second thread, since the call behaves as a finaliser that may not destroy the group
    // itself. It is joined before anything is read, so the checks below do not race with it.
    std::thread finaliser([&] { CullingGroupBindings::FinalizerFailure(holder); });
    finaliser.join();
    EXPECT_EQ(log.CountContaining("Culling group was not disposed. You have to call Dispose explicitly from the main thread."), 1u);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(holder), nullptr);
    // Still listed: only the main thread takes it out.
    EXPECT_EQ(group->GetListIndex() >= 0, true);
    // The group now waits in the abandoned queue. A count of exactly 1 also needs the queue to
    // have been empty before.
    EXPECT_EQ(GetAbandonedCullingGroupCount(), 1u);
    ASSERT_NE(GetPlayerLoopCallbacks()[kPlayerLoopDestroyAbandonedCullingGroups], nullptr);
    // Runs the player loop's callback by hand on the test's own thread, which stands for the main
    // thread. The group pointer must not be used after this call, because the callback destroys
    // what was queued.
    GetPlayerLoopCallbacks()[kPlayerLoopDestroyAbandonedCullingGroups]();
    EXPECT_EQ(GetAbandonedCullingGroupCount(), 0u);
}
}
