/*
 * Exercises a network view in small worlds of servers and clients: which manager lists hold it,
 * how its ID, owner address and scope come about, what it observes, and which bits PackState
 * writes for it. Most tests make a view, change one setting and read the effect back from the
 * view, its manager or a bit stream. Packed states are compared with bytes built by hand, after a
 * front of 12 bytes that precedes the observed values. For rigid bodies a recording physics
 * interface supplies the state and keeps what is written back.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "PlatformLayer/RakNet/MessageIdentifiers.h"
#include "PlatformLayer/RakNet/RakPeer.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/IPhysics.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Network/StatePacker.h"
#include "Tests/Support/Network/NetworkWorldTest.h"

using namespace RakNet;

namespace
{
class NetworkViewTest : public NetworkWorldTest
{
protected:
    // Walks the ring of nodes until it is back at the list's head, which is not an element itself.
    // The test compares addresses, so it finds this very view and not one with an equal ID.
    static bool Holds(NetworkManager::ViewList& list, const NetworkView& view)
    {
        for (ListNode<NetworkView>* node = list.front(); node != nullptr && node != list.head(); node = node->m_Next)
            if (node->GetData() == &view)
                return true;
        return false;
    }
    // Highest byte first, the opposite of the little-endian order used for stored files: 1.0f
    // becomes 3F 80 00 00.
    static void AppendBigEndian(std::vector<uint8_t>& bytes, float value)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(uint8_t(bits >> shift));
    }
};
} // namespace

TEST_F(NetworkViewTest, TheSynchronisationModeChoosesTheList)
{
    NetworkManager& server = MakeServer();
    // The last argument is the synchronisation mode. Mode 0 puts the view among the unsynced ones,
    // 1 and 2 among the synced ones.
    NetworkView& off = MakeView(server, "Off", AllocatedID(1), 0);
    NetworkView& on = MakeView(server, "On", AllocatedID(2), 1);
    EXPECT_TRUE(Holds(server.GetUnsyncedViews(), off));
    EXPECT_FALSE(Holds(server.GetSyncedViews(), off));
    EXPECT_TRUE(Holds(server.GetSyncedViews(), on));
    EXPECT_TRUE(Holds(server.GetAllViews(), off));
    EXPECT_TRUE(Holds(server.GetAllViews(), on));

    // Disabling takes the view out of its mode list but leaves it in the list of all views.
    off.SetEnabled(false);
    EXPECT_FALSE(Holds(server.GetUnsyncedViews(), off));
    EXPECT_TRUE(Holds(server.GetAllViews(), off));
    // The mode changes while the view is in neither mode list, so enabling must choose the list
    // from the new mode. The other view below changes its mode while enabled and has to move at
    // once.
    off.SetStateSynchronization(2);
    off.SetEnabled(true);
    EXPECT_TRUE(Holds(server.GetSyncedViews(), off));
    on.SetStateSynchronization(0);
    EXPECT_TRUE(Holds(server.GetUnsyncedViews(), on));
    EXPECT_FALSE(Holds(server.GetSyncedViews(), on));
}

TEST_F(NetworkViewTest, ASceneViewLoadedFromASceneTakesTheCurrentLevelPrefix)
{
    NetworkManager& server = MakeServer();
    server.SetCurrentLevelPrefix(4);
    NetworkView& scene = MakeView(server, "Scene", SceneID(5));
    NetworkView& allocated = MakeView(server, "Allocated", AllocatedID(6));
    // With 0 the prefix stays 0 even though the manager already has prefix 4. Only the call with 1
    // applies it, and then to the scene ID alone: the allocated ID 6 goes through the same call
    // unchanged.
    scene.AwakeAfterLoad(0);
    EXPECT_EQ(scene.GetViewID().levelPrefix, 0u);
    scene.AwakeAfterLoad(1);
    allocated.AwakeAfterLoad(1);
    EXPECT_EQ(scene.GetViewID(), SceneID(5, 4));
    EXPECT_EQ(allocated.GetViewID(), AllocatedID(6));
}

TEST_F(NetworkViewTest, ScopePastTheBitSetIsInScopeAndGrowsIt)
{
    NetworkManager& server = MakeServer();
    NetworkView& view = MakeView(server, "Cube", AllocatedID(1));
    // No client is connected, so the set starts without a single bit.
    ASSERT_EQ(view.GetPlayerBits().Scope().size(), 0u);
    EXPECT_TRUE(view.IsInScope(3));
    const dynamic_bitset& scope = view.GetPlayerBits().Scope();
    // Asking about player 3 makes room for the indices 0 to 3 and sets just the bit asked for; the
    // bits filled in below it stay clear.
    ASSERT_EQ(scope.size(), 4u);
    EXPECT_FALSE(scope.test(0));
    EXPECT_FALSE(scope.test(2));
    EXPECT_TRUE(scope.test(3));
    // Player 1 now lies inside the four bits, so its clear bit answers, not the rule for an index
    // past the end.
    EXPECT_FALSE(view.IsInScope(1));
}

TEST_F(NetworkViewTest, TheOwnerAddressFollowsTheViewID)
{
    NetworkManager& server = MakeServer();
    // The view IDs below are picked by batches of 50. ID 100 opens batch 2, which belongs to this
    // client, 200 opens batch 4, which does not, and 2000 opens batch 40, which has no owner.
    NetworkManager& client = MakeClient(server, 1);
    NetworkManager& other = MakeClient(server, 2);
    (void)other;
    // On a client: its own view gets its own address, another player's
    // view none, whatever it had.
    NetworkView& mine = MakeView(client, "Mine", AllocatedID(2 * 50));
    EXPECT_EQ(mine.GetOwnerAddress(), AddressOf(client));
    NetworkView& theirs = MakeView(client, "Theirs", AllocatedID(4 * 50));
    // A wrong address is planted first, so that the new view ID has something to clear. Only the
    // binary address goes to 0; the port stays as it was.
    theirs.SetOwnerAddress(AddressOf(server));
    theirs.SetViewID(AllocatedID(4 * 50 + 1));
    EXPECT_EQ(theirs.GetOwnerAddress().binaryAddress, 0u);
    EXPECT_EQ(theirs.GetOwnerAddress().port, AddressOf(server).port);
    // On the server: the owning player's address, the unassigned one for
    // a batch nobody was given.
    NetworkView& clients = MakeView(server, "Clients", AllocatedID(2 * 50));
    EXPECT_EQ(clients.GetOwnerAddress(), AddressOf(client));
    NetworkView& nobodys = MakeView(server, "Nobodys", AllocatedID(40 * 50));
    EXPECT_EQ(nobodys.GetOwnerAddress(), UNASSIGNED_SYSTEM_ADDRESS);
    // ID 7 lies in batch 0, the server's own.
    NetworkView& own = MakeView(server, "Own", AllocatedID(7));
    EXPECT_EQ(own.GetOwnerAddress(), AddressOf(server));
    // The scope covers the players listed, all in.
    EXPECT_EQ(own.GetPlayerBits().Scope().size(), 2u);
    EXPECT_TRUE(own.GetPlayerBits().Scope().test(1));
}

TEST_F(NetworkViewTest, ResetObservesTheTransformWhenNothingIsObserved)
{
    NetworkManager& server = MakeServer();
    GameObject& gameObject = MakeGameObject("Cube");
    NetworkView& view = *static_cast<NetworkView*>(AddComponent(gameObject, &NativeType::NetworkView));
    Transform* transform = gameObject.QueryComponent<Transform>();
    // Adding the component is enough to observe the transform, before the test calls Reset itself.
    EXPECT_EQ(view.GetObserved(), transform);
    VurdelBehaviour& script = AddScript(gameObject, GetNetworkTestScripts().receiver);
    // Reset fills in the transform only where nothing is observed, so the script set here must
    // survive it.
    view.SetObserved(&script);
    view.Reset();
    EXPECT_EQ(view.GetObserved(), &script);
    view.SetObserved(nullptr);
    view.Reset();
    EXPECT_EQ(view.GetObserved(), transform);
    (void)server;
}

TEST_F(NetworkViewTest, AScriptWithoutTheStateMethodWritesOnlyTheFront)
{
    NetworkManager& server = MakeServer();
    NetworkView& view = MakeView(server, "Quiet", AllocatedID(5), 1, GetNetworkTestScripts().silent);
    BitStream stream;
    dynamic_array<uint8_t> state;
    // The result is false although the front has been written, so a caller must go by the result
    // and not by whether the stream is empty.
    EXPECT_FALSE(view.PackState(stream, &state, nullptr, 0, NetMsgInitialState));
    // The expected bytes match only if the peer reports the same time here as it did during
    // PackState.
    const uint64_t now = server.GetPeer().TimeMs();
    // 27, the time (64 bits, big-endian), 128, the short allocated form of
    // 5: the bits 0 and 1, then 5 in 14 bits the kit's right-aligned way
    // (the low byte 00000101 whole, then the low 6 bits of the high byte).
    std::vector<uint8_t> expected = {ID_TIMESTAMP};
    for (int shift = 56; shift >= 0; shift -= 8)
        expected.push_back(uint8_t(now >> shift));
    expected.push_back(NetMsgInitialState);
    // The bits 01, 00000101 and 000000 in a row make 01000001 01000000, which is 0x41 0x40.
    expected.push_back(0x41);
    expected.push_back(0x40);
    EXPECT_EQ(std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed()), expected);
    // One byte for the timestamp mark, eight for the time, one for the message and two for the
    // view ID.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 12u * 8u);
    EXPECT_TRUE(state.empty());
}

TEST_F(NetworkViewTest, ATransformStateIsItsLocalValuesAsBigEndianFloats)
{
    NetworkManager& server = MakeServer();
    NetworkView& view = MakeView(server, "Cube", AllocatedID(5));
    Transform& transform = *view.GetGameObject().QueryComponent<Transform>();
    transform.SetLocalTRS(Vector3f(1.0f, -2.0f, 0.5f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Vector3f(2.0f, 2.0f, 2.0f));
    BitStream stream;
    // Without a state array nothing is kept for later, and without a previous state the values are
    // written in full.
    EXPECT_TRUE(view.PackState(stream, nullptr, nullptr, 0, NetMsgStateUpdate));
    std::vector<uint8_t> expected;
    // Position, rotation as x, y, z, w, then scale: ten floats, 40 bytes.
    for (float value : {1.0f, -2.0f, 0.5f, 0.0f, 0.0f, 0.0f, 1.0f, 2.0f, 2.0f, 2.0f})
        AppendBigEndian(expected, value);
    ASSERT_EQ(stream.GetNumberOfBytesUsed(), 12u + expected.size());
    // The message byte follows the timestamp mark and the eight bytes of time, hence index 9.
    EXPECT_EQ(stream.GetData()[9], NetMsgStateUpdate);
    EXPECT_EQ(std::vector<uint8_t>(stream.GetData() + 12, stream.GetData() + stream.GetNumberOfBytesUsed()), expected);

    // Delta-compressed against itself, each value is one 0 bit.
    dynamic_array<uint8_t> previous;
    // Fills the array with the 40 uncompressed bytes that the next call compares against.
    view.PackState(stream, &previous, nullptr, 0, NetMsgInitialState);
    ASSERT_EQ(previous.size(), 40u);
    dynamic_array<uint8_t> next;
    // Nothing moved since the last call, so the result is false, the signal that there is no
    // change to send.
    EXPECT_FALSE(view.PackState(stream, &next, previous.data(), int32_t(previous.size()), NetMsgStateUpdate));
    // The same stream has been through three calls, yet it holds 106 bits, one message only:
    // PackState starts the stream afresh each time.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 12u * 8u + 10u);
}

TEST_F(NetworkViewTest, AnUnsupportedObservedClassIsReportedAndSendsNothing)
{
    NetworkManager& server = MakeServer();
    NetworkView& view = MakeView(server, "Cube", AllocatedID(5));
    // A second view on the same object serves as an observed component of a class that cannot be
    // packed.
    NetworkView& other = *static_cast<NetworkView*>(AddComponent(view.GetGameObject(), &NativeType::NetworkView));
    view.SetObserved(&other);
    BitStream stream;
    EXPECT_FALSE(view.PackState(stream, nullptr, nullptr, 0, NetMsgStateUpdate));
    // The two spaces before the class name belong to the message and must match.
    EXPECT_EQ(log.CountContaining("Network View synchronization of  NetworkView is not supported. Pack the state manually from a script."),
              1u);
}

namespace
{
// The physics interface's two state calls, on any component as the body.
class RecordingPhysics : public IPhysics
{
public:
    // Apart from the two rigid body state calls, the methods here do nothing or return false, zero
    // or null.
    bool OverlapBoxCallback(const Vector3f&, const Vector3f&, const Quaternionf&, uint32_t, int32_t, PhysicsOverlapCallback, void*) override
    {
        return false;
    }
    bool GetShapeDescription(Collider&, PhysicsShapeDescription&) override { return false; }
    void GetColliders(GameObject&, int32_t, int32_t, dynamic_array<Collider*>&) override {}
    void SetRigidbodyState(Rigidbody&, const RigidbodyState& state) override { written = state; }
    // Ignores the body and hands out the state the test has set.
    void GetRigidbodyState(Rigidbody&, RigidbodyState& state) override { state = current; }
    Vector3f GetVelocity(Rigidbody&) override { return Vector3f(0.0f, 0.0f, 0.0f); }
    Vector3f GetGravity() override { return Vector3f(0.0f, 0.0f, 0.0f); }
    bool IsKinematic(Rigidbody&) override { return false; }
    void SetCapsuleHeight(CapsuleCollider&, float) override {}
    ScriptingObjectPtr ConvertCollisionToScript(Collision&) override { return nullptr; }
    InstanceID GetColliderMaterial(Collider&) override { return 0; }
    InstanceID GetMeshColliderMesh(MeshCollider&) override { return 0; }
    void* CreateCookedMesh(Mesh&, bool, bool, const Matrix4x4f&, int32_t, float) override { return nullptr; }
    void CookMeshToBytes(Mesh&, bool, bool, bool, dynamic_array<uint8_t>&) override {}
    void ReleaseKitMesh(void*) override {}
    void* CreateHeightField(const void*) override { return nullptr; }
    void ReleaseKitHeightField(void*) override {}
    void ReleaseKitConvexMesh(void*) override {}
    void* CreateMeshFromCookedData(bool, const void*, uint32_t) override { return nullptr; }
    void Free(void*) override {}

    // What is read and what is written are kept apart, so the check after reading cannot pass
    // merely because the input is still in place.
    RigidbodyState current{};
    RigidbodyState written{};
};
} // namespace

TEST_F(NetworkViewTest, ARigidBodysStateIsPositionRotationAndBothVelocitiesThroughPhysics)
{
    RecordingPhysics physics;
    SetIPhysics(&physics);
    // The velocity has only an x part and the angular velocity only a y part, so swapping the two
    // would show.
    physics.current = RigidbodyState{Vector3f(1.0f, 2.0f, 3.0f), Quaternionf(0.0f, 0.0f, 0.6f, 0.8f), Vector3f(4.0f, 0.0f, 0.0f),
                                     Vector3f(0.0f, 0.5f, 0.0f)};
    GameObject& gameObject = MakeGameObject("Body");
    Kestu::Component& body = *gameObject.QueryComponent<Transform>();
    BitStream stream;
    // The last argument chooses the direction: false writes the state into the stream, true
    // further down reads it back out.
    StatePacker writer(stream, nullptr, nullptr, 0, false);
    EXPECT_TRUE(SerializeRigidbodyState(body, writer));
    std::vector<uint8_t> expected;
    // Three floats for the position, four for the rotation and three for each velocity: 13 floats,
    // 52 bytes.
    for (float value : {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.6f, 0.8f, 4.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f})
        AppendBigEndian(expected, value);
    EXPECT_EQ(std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed()), expected);

    // Writing did not move the read position, so this packer starts at the first float.
    StatePacker reader(stream, nullptr, nullptr, 0, true);
    SerializeRigidbodyState(body, reader);
    EXPECT_EQ(physics.written.position, Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(physics.written.rotation, Quaternionf(0.0f, 0.0f, 0.6f, 0.8f));
    EXPECT_EQ(physics.written.velocity, Vector3f(4.0f, 0.0f, 0.0f));
    EXPECT_EQ(physics.written.angularVelocity, Vector3f(0.0f, 0.5f, 0.0f));
    // The recorder lives on the stack, so it must be unhooked before the test returns; otherwise
    // the interface would point to a destroyed object.
    SetIPhysics(nullptr);
}
