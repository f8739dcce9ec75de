/*
 * Checks how an Animator's settings are serialized. The fixture registers a persistent manager
 * that maps instance IDs to themselves, so stored references can be predicted, and makes animators
 * reset to their defaults. Tests compare the type tree and the written bytes with tables, then
 * read those bytes back in both byte orders. Others read data stored under a different layout,
 * through StoredAnimator and RetypedAnimator, to check upgrades from older versions and type
 * conversion. Remapping of references and Reset are covered as well.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Core/Objects/IPersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/TypeConverters.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

namespace
{
// References stored as file 0 and the instance ID itself as the path.
class IdentityPersistentManager : public IPersistentManager
{
public:
    // The interface is a global pointer: it must be set while references are transferred and
    // cleared before this object goes away.
    IdentityPersistentManager() { SetPersistentManagerInterface(this); }
    ~IdentityPersistentManager() override { SetPersistentManagerInterface(nullptr); }
    Object* ReadObject(InstanceID) override { return nullptr; }
    Object* DereferenceOnLoadingThread(InstanceID) override { return nullptr; }
    Object* FindLoadedObject(InstanceID) override { return nullptr; }
    bool IsObjectAvailableOnDisk(InstanceID) override { return false; }
    // The inverse of InstanceIDToLocalReference: ID -4 becomes file 0, path -4, and comes back as
    // -4.
    InstanceID LocalReferenceToInstanceID(const LocalReference& reference) override { return static_cast<InstanceID>(reference.pathID); }
    LocalReference InstanceIDToLocalReference(InstanceID id) override { return {0, id}; }
    void DetachObject(InstanceID, int) override {}
};

// The Behaviour part ahead of the animator's own fields: the game-object
// reference (12 bytes) and m_Enabled padded to 4.
constexpr size_t kBehaviourPartSize = 16;

// One set of animator settings, used as the input to Apply and LayOut and as the expected values
// in ExpectFields.
struct Fields
{
    InstanceID avatar;
    InstanceID controller;
    int32_t culling;
    int32_t update;
    bool applyRootMotion;
    bool linearVelocityBlending;
    bool hasTransformHierarchy;
    bool allowConstantClip;
};

void Apply(Animator& animator, const Fields& f)
{
    animator.SetAvatar(f.avatar);
    animator.SetController(f.controller);
    animator.SetCullingMode(f.culling);
    animator.SetUpdateMode(f.update);
    animator.SetApplyRootMotion(f.applyRootMotion);
    animator.SetLinearVelocityBlending(f.linearVelocityBlending);
    animator.SetHasTransformHierarchy(f.hasTransformHierarchy);
    animator.SetAllowConstantClipSamplingOptimization(f.allowConstantClip);
}

void ExpectFields(const Animator& animator, const Fields& f)
{
    EXPECT_EQ(animator.GetAvatar(), f.avatar);
    EXPECT_EQ(animator.GetController(), f.controller);
    EXPECT_EQ(animator.GetCullingMode(), f.culling);
    EXPECT_EQ(animator.GetUpdateMode(), f.update);
    EXPECT_EQ(animator.GetApplyRootMotion(), f.applyRootMotion);
    EXPECT_EQ(animator.GetLinearVelocityBlending(), f.linearVelocityBlending);
    EXPECT_EQ(animator.GetHasTransformHierarchy(), f.hasTransformHierarchy);
    EXPECT_EQ(animator.GetAllowConstantClipSamplingOptimization(), f.allowConstantClip);
}

// Appends the value's bytes last to first, the reverse of their order in memory: bytes 04 03 02 01
// go out as 01 02 03 04.
template <class T>
void PutSwapped(std::vector<uint8_t>& bytes, T value)
{
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    for (size_t i = sizeof(T); i-- > 0;)
        bytes.push_back(raw[i]);
}

// The stream layout of the fields, as the format table gives it.
std::vector<uint8_t> LayOut(const Fields& f, bool swapped)
{
    // The Behaviour part stays zero but for the enabled byte, so the game-object reference is
    // null.
    std::vector<uint8_t> bytes(kBehaviourPartSize, 0);
    bytes[12] = 1; // m_Enabled
    auto int32 = [&](int32_t v) { swapped ? PutSwapped(bytes, v) : Put(bytes, v); };
    auto int64 = [&](int64_t v) { swapped ? PutSwapped(bytes, v) : Put(bytes, v); };
    // Each reference is a 4-byte file index, 0 here, followed by an 8-byte path that equals the
    // instance ID.
    int32(0);
    int64(f.avatar);
    int32(0);
    int64(f.controller);
    int32(f.culling);
    int32(f.update);
    // Single bytes read the same in either byte order. Two zeros after each pair of flags pad it
    // to 4, which makes the whole layout 16 + 12 + 12 + 4 + 4 + 8 = 56 bytes.
    for (uint8_t b : {uint8_t(f.applyRootMotion), uint8_t(f.linearVelocityBlending), uint8_t(0), uint8_t(0), uint8_t(f.hasTransformHierarchy),
                      uint8_t(f.allowConstantClip), uint8_t(0), uint8_t(0)})
        bytes.push_back(b);
    return bytes;
}

// An older or newer stored layout of the animator, for the type-tree read.
struct StoredAnimator
{
    int version = 2;
    int32_t updateMode = 2;
    int animatePhysics = -1; // -1: no such field
    bool writeHierarchyFlags = false;
    bool hierarchy = false;

    static const char* GetTypeString() { return "Animator"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version decides how the animator interprets the fields, so each case sets its own.
        transfer.SetVersion(version);
        // Differs from the default of 0, so a case can tell that the field was really read.
        int32_t culling = 2;
        transfer.Transfer(culling, "m_CullingMode");
        transfer.Transfer(updateMode, "m_UpdateMode");
        if (animatePhysics >= 0)
        {
            bool value = animatePhysics != 0;
            transfer.Transfer(value, "m_AnimatePhysics");
        }
        if (writeHierarchyFlags)
        {
            // Both flags are stored from one member, as the test only needs them to share a value.
            transfer.Transfer(hierarchy, "m_HasTransformHierarchy");
            transfer.Transfer(hierarchy, "m_AllowConstantClipSamplingOptimization");
        }
        transfer.Align();
    }
};

class AnimatorTransferTest : public ::testing::Test
{
protected:
    ~AnimatorTransferTest() override
    {
        // Runs before the members are destroyed, so the persistent manager is still registered
        // while the animators go.
        for (Animator* animator : made)
            Object::DestroyObjectImmediately(animator);
    }
    // The vector holds pointers, so a reference returned earlier stays valid when later calls make
    // it grow.
    Animator& Make()
    {
        made.push_back(NewTestObject<Animator>());
        made.back()->Reset();
        return *made.back();
    }

    IdentityPersistentManager persistent;
    std::vector<Animator*> made;
};
} // namespace

TEST_F(AnimatorTransferTest, TheTypeTreeDeclaresVersionThreeAndTheFieldsOfTheTable)
{
    TypeTree tree;
    BuildObjectTree(tree, Make());
    EXPECT_EQ(tree.GetNode(0).m_Version, 3);
    struct Node
    {
        int depth;
        const char* type;
        const char* name;
        int32_t size;
        uint32_t flags;
    };
    // Nodes are listed depth first: a reference at depth 1 is followed by its two parts at depth
    // 2, whose sizes 4 + 8 give its 12.
    const Node expected[] = {
        {1, "PPtr<Avatar>", "m_Avatar", 12, 0},
        {2, "int", "m_FileID", 4, kMetaFlagHidden},
        {2, "SInt64", "m_PathID", 8, kMetaFlagHidden},
        {1, "PPtr<RuntimeAnimatorController>", "m_Controller", 12, 0},
        {2, "int", "m_FileID", 4, kMetaFlagHidden},
        {2, "SInt64", "m_PathID", 8, kMetaFlagHidden},
        {1, "int", "m_CullingMode", 4, 0},
        {1, "int", "m_UpdateMode", 4, 0},
        {1, "bool", "m_ApplyRootMotion", 1, 0x800000},
        {1, "bool", "m_LinearVelocityBlending", 1, 0x804000},
        {1, "bool", "m_HasTransformHierarchy", 1, 0x800000},
        {1, "bool", "m_AllowConstantClipSamplingOptimization", 1, 0x804000},
    };
    // Skips the nodes that come ahead of the animator's own fields.
    size_t first = 0;
    while (first < tree.GetNodeCount() && std::strcmp(TypeTreeCursor(&tree, uint32_t(first)).Name(), "m_Avatar") != 0)
        ++first;
    // The exact count means that nothing follows the table. It also stops the test if m_Avatar was
    // not found, as first then equals the node count.
    ASSERT_EQ(tree.GetNodeCount(), first + std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        const TypeTreeCursor node(&tree, uint32_t(first + i));
        const Node& e = expected[i];
        EXPECT_EQ(node.GetNode().m_Depth, e.depth) << e.name;
        EXPECT_STREQ(node.Type(), e.type) << e.name;
        EXPECT_STREQ(node.Name(), e.name);
        EXPECT_EQ(node.GetNode().m_ByteSize, e.size) << e.name;
        EXPECT_EQ(node.GetNode().m_MetaFlags, e.flags) << e.name;
    }
}

TEST_F(AnimatorTransferTest, TheStreamsLayTheFieldsOutAsTheTableWithZeroPadding)
{
    // The cases cover null, negative and large instance IDs, and give every flag both values.
    const Fields cases[] = {
        {6, 8, 1, 2, true, false, false, true},
        {0, 0, 0, 0, false, false, true, true},
        {-4, 0x7FFFFFFE, 2, 1, true, true, true, false},
    };
    for (const Fields& f : cases)
    {
        Animator& source = Make();
        Apply(source, f);
        // In files, references are file-relative pairs.
        std::vector<uint8_t> written = WriteObject(source, kTransferFileRelativeReferences);
        const std::vector<uint8_t> laidOut = LayOut(f, false);
        ASSERT_EQ(written.size(), laidOut.size());
        // The Behaviour part is left out of the comparison; only its size is checked, through the
        // total length above.
        EXPECT_EQ(std::vector<uint8_t>(written.begin() + kBehaviourPartSize, written.end()),
                  std::vector<uint8_t>(laidOut.begin() + kBehaviourPartSize, laidOut.end()))
            << f.avatar;

        Animator& plain = Make();
        // The read reports how many bytes it consumed, so equality with the full size shows that
        // it neither stopped short nor ran on.
        EXPECT_EQ(ReadObject<StreamReadTransfer>(plain, laidOut, kTransferFileRelativeReferences), laidOut.size());
        ExpectFields(plain, f);
        Animator& swapped = Make();
        // A separate animator, so fields left over from the plain read can't hide a failed swapped
        // one.
        EXPECT_EQ(ReadObject<SwappedStreamReadTransfer>(swapped, LayOut(f, true), kTransferSwapEndianness | kTransferFileRelativeReferences), laidOut.size());
        ExpectFields(swapped, f);
    }
}

// Below version 3 the stored mode of 2 is ignored and the flag decides: 1 gives animate physics,
// while 0 or no flag gives normal. From version 3 on the stored mode counts and the flag does not,
// so {3, 1} still gives unscaled time.
TEST_F(AnimatorTransferTest, OlderDataTakesTheUpdateModeFromTheAnimatePhysicsFlag)
{
    struct Case
    {
        int version;
        int animatePhysics;
        int32_t expected;
    };
    // The stored m_UpdateMode is 2 throughout.
    const Case cases[] = {{2, 1, kUpdateModeAnimatePhysics}, {2, 0, kUpdateModeNormal}, {2, -1, kUpdateModeNormal}, {1, 1, kUpdateModeAnimatePhysics},
                          {3, 1, kUpdateModeUnscaledTime}, {3, -1, kUpdateModeUnscaledTime}};
    for (const Case& c : cases)
    {
        StoredAnimator stored;
        stored.version = c.version;
        stored.animatePhysics = c.animatePhysics;
        Animator& animator = Make();
        ReadObjectUnderStoredLayout(animator, stored);
        EXPECT_EQ(animator.GetUpdateMode(), c.expected) << c.version << " " << c.animatePhysics;
        EXPECT_EQ(animator.GetCullingMode(), 2);
        // Absent from the stored tree, both flags keep their defaults.
        EXPECT_TRUE(animator.GetHasTransformHierarchy());
        EXPECT_TRUE(animator.GetAllowConstantClipSamplingOptimization());
    }
    StoredAnimator stored;
    stored.version = 3;
    // The stored flags are false while the defaults are true, so reading false proves that the
    // fields were taken from the data.
    stored.writeHierarchyFlags = true;
    Animator& animator = Make();
    ReadObjectUnderStoredLayout(animator, stored);
    EXPECT_FALSE(animator.GetHasTransformHierarchy());
    EXPECT_FALSE(animator.GetAllowConstantClipSamplingOptimization());
}

TEST_F(AnimatorTransferTest, RemappingVisitsTheAvatarThenTheControllerAndReadOnlyChangesNothing)
{
    Animator& animator = Make();
    const Fields f{42, 44, 1, 0, false, false, true, true};
    Apply(animator, f);
    // With false as the second argument the replacement 90 is offered but not stored; with true,
    // below, it overwrites both references.
    const auto visits = RemapObject(animator, false, 90);
    ASSERT_GE(visits.size(), 2u);
    // Counted from the end, since the Behaviour part may report references of its own first.
    EXPECT_EQ(visits[visits.size() - 2].first, 42);
    EXPECT_EQ(visits[visits.size() - 1].first, 44);
    ExpectFields(animator, f);

    RemapObject(animator, true, 90);
    EXPECT_EQ(animator.GetAvatar(), 90);
    EXPECT_EQ(animator.GetController(), 90);
}

TEST_F(AnimatorTransferTest, ResetRestoresTheDefaults)
{
    Animator& animator = Make();
    // Culling mode, update mode, root motion and hierarchy start away from their defaults, so the
    // checks below can't pass without the reset.
    Apply(animator, {0, 0, 2, 2, true, true, false, false});
    animator.Reset();
    EXPECT_EQ(animator.GetCullingMode(), 0);
    EXPECT_EQ(animator.GetUpdateMode(), 0);
    EXPECT_FALSE(animator.GetApplyRootMotion());
    EXPECT_TRUE(animator.GetHasTransformHierarchy());
}

namespace
{
// Fields stored under other type names than the animator's own.
struct RetypedAnimator
{
    uint8_t updateMode = 1;  // as "UInt8"
    int32_t hierarchy = 0;   // as "int"
    float culling = 2.0f;    // as "float": no converter makes an int of it

    static const char* GetTypeString() { return "Animator"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Version 3 makes the animator take the stored update mode as it is instead of deriving it
        // from the older physics flag.
        transfer.SetVersion(3);
        transfer.Transfer(culling, "m_CullingMode");
        transfer.Transfer(updateMode, "m_UpdateMode");
        // The float takes bytes 0 to 3 and the update mode byte 4, so padding to 8 is needed
        // before the 4-byte hierarchy field.
        transfer.Align();
        transfer.Transfer(hierarchy, "m_HasTransformHierarchy");
    }
};
} // namespace

TEST_F(AnimatorTransferTest, StoredFieldsOfAnotherTypeGoThroughTheirConverterOrKeepTheirValue)
{
    // Must come before the read, which looks for a converter wherever the stored and current types
    // differ.
    RegisterStandardTypeConverters();
    RetypedAnimator stored;
    Animator& animator = Make();
    // Neither the default 0 nor the stored 2.0, so finding 1 afterwards shows that the
    // unconvertible field was left alone.
    animator.SetCullingMode(1);
    ReadObjectUnderStoredLayout(animator, stored);
    // The byte 1 became the int 1, and the int 0 became false, replacing the hierarchy flag's
    // default of true.
    EXPECT_EQ(animator.GetUpdateMode(), kUpdateModeAnimatePhysics);
    EXPECT_FALSE(animator.GetHasTransformHierarchy());
    EXPECT_EQ(animator.GetCullingMode(), 1);
}
