/*
 * Checks how the type and upload state of a loaded object decide where it goes next. A table test
 * asks the two class predicates about native type records and about test classes registered below
 * or beside them. The second test sends real objects through QueueLoadedObjectForIntegration, then
 * drains both queues and compares IDs and order. The last one reads upload tickets from a texture,
 * from an object that is no texture and from null. Tests that set a ticket clear it again before
 * the texture is destroyed.
 */
#include <gtest/gtest.h>

#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Textures/AsyncUploadManager.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Loading/LoadedObjectChecks.h"
#include "Runtime/Loading/ObjectIntegrationQueues.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace
{
// A texture class below Texture2D, as a cube map is, whose upload ticket a
// test sets.
class TicketTexture : public Texture2D
{
    KESTU_TEST_OBJECT_CLASS(TicketTexture, Texture2D)

public:
    using Texture2D::Texture2D;
    // Writes the inherited upload fields directly, so a texture looks as if its upload had been
    // started although none runs. The command stays a bare pointer to a local of the test, which
    // is why both callers pass null and 0 before destroying the texture.
    void SetTicket(AsyncUploadCommand* command, uint32_t ticket)
    {
        m_UploadCommand = command;
        m_UploadFence = ticket;
    }
};

// Classes registered under the bases of the named ones, and ones under
// AudioClip and Sprite themselves; only their type records matter to the
// checks.
#define LOADED_CHECKS_TEST_CLASS(Name)              \
    class Name : public NamedObject                 \
    {                                               \
        KESTU_TEST_OBJECT_CLASS(Name, NamedObject)  \
                                                    \
    public:                                         \
        using NamedObject::NamedObject;             \
    };
LOADED_CHECKS_TEST_CLASS(OtherMotion)
LOADED_CHECKS_TEST_CLASS(OtherSampleClip)
LOADED_CHECKS_TEST_CLASS(DerivedAudioClip)
LOADED_CHECKS_TEST_CLASS(DerivedSprite)
#undef LOADED_CHECKS_TEST_CLASS

KESTU_REGISTER_TEST_CLASS(TicketTexture, kFirstTestClassID + 7350);
// The base given here belongs to the type record and is separate from the C++ base, which is
// NamedObject for these four classes. A type check sees DerivedAudioClip below AudioClip, but the
// object has no AudioClip part and must not be cast to one.
KESTU_REGISTER_TEST_CLASS_WITH_BASE(OtherMotion, kFirstTestClassID + 7351, &NativeType::Motion);
KESTU_REGISTER_TEST_CLASS_WITH_BASE(OtherSampleClip, kFirstTestClassID + 7352, &NativeType::SampleClip);
KESTU_REGISTER_TEST_CLASS_WITH_BASE(DerivedAudioClip, kFirstTestClassID + 7353, &NativeType::AudioClip);
KESTU_REGISTER_TEST_CLASS_WITH_BASE(DerivedSprite, kFirstTestClassID + 7354, &NativeType::Sprite);
} // namespace

TEST(LoadedObjectChecks, ClassTestsNameTheAssetClassesAndTheirDescendants)
{
    struct Case
    {
        const TypeRecord* type;
        bool early;
        bool sceneAsset;
    };
    // Mesh {true, true} is integrated early and is a scene asset; Material {false, true} is a
    // scene asset without being early. OtherMotion and OtherSampleClip sit directly under Motion
    // and SampleClip and expect false twice, so a predicate that tested those bases instead of the
    // named classes would fail here.
    const Case cases[] = {
        {&NativeType::Texture, true, true},        {&NativeType::Texture2D, true, true},      {&NativeType::Cubemap, true, true},
        {&NativeType::RenderTexture, true, true},  {&NativeType::Mesh, true, true},           {&NativeType::AudioClip, true, true},
        {&NativeType::AnimationClip, true, true},  {&NativeType::Material, false, true},      {&NativeType::ProceduralMaterial, false, true},
        {&NativeType::Sprite, false, true},        {&NativeType::Motion, false, false},       {&NativeType::SampleClip, false, false},
        {&OtherMotion::s_TypeRecord, false, false}, {&OtherSampleClip::s_TypeRecord, false, false}, {&TicketTexture::s_TypeRecord, true, true},
        {&DerivedAudioClip::s_TypeRecord, true, true},  {&DerivedSprite::s_TypeRecord, false, true},
        {&NativeType::GameObject, false, false},   {&NativeType::NamedObject, false, false},  {&NativeType::GlobalGameManager, false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(IsEarlyIntegratedAssetType(c.type), c.early) << c.type->className;
        EXPECT_EQ(IsSceneLoadAssetType(c.type), c.sceneAsset) << c.type->className;
    }
}

TEST(LoadedObjectChecks, ReadObjectsGoToTheUploadQueueTheIntegrationQueueOrNowhere)
{
    AsyncUploadCommand command;
    TicketTexture* uploading = NewTestObject<TicketTexture>();
    uploading->SetTicket(&command, 7);
    TicketTexture* uploaded = NewTestObject<TicketTexture>();
    // The positions matter: the expected list below picks the mesh as objects[2] and the clip as
    // objects[3]. The last four objects, from DerivedSprite on, are expected in neither queue.
    Object* objects[] = {uploading,
                         uploaded,
                         NewTestObject<Mesh>(),
                         NewTestObject<DerivedAudioClip>(),
                         NewTestObject<DerivedSprite>(),
                         NewTestObject<OtherMotion>(),
                         NewTestObject<OtherSampleClip>(),
                         // Whatever this binary registers for game objects.
                         Object::CreateFromType(&NativeType::GameObject, kInstanceIDNone)};
    ObjectIntegrationQueues queues;
    for (Object* object : objects)
        QueueLoadedObjectForIntegration(*object, &queues);

    IntegrationUploadEntry upload;
    // Front copies the head entry out and leaves it queued, so the second look needs the Pop in
    // between. It answers false once the queue is empty.
    ASSERT_TRUE(queues.uploads.Front(upload));
    EXPECT_EQ(upload.command, &command);
    EXPECT_EQ(upload.ticket, 7u);
    EXPECT_EQ(upload.instanceID, uploading->GetInstanceID());
    queues.uploads.Pop();
    EXPECT_FALSE(queues.uploads.Front(upload)) << "only the texture with a ticket";

    std::vector<InstanceID> integrated;
    for (InstanceID id; queues.instanceIDs.Front(id); queues.instanceIDs.Pop())
        integrated.push_back(id);
    EXPECT_EQ(integrated, (std::vector<InstanceID>{uploaded->GetInstanceID(), objects[2]->GetInstanceID(), objects[3]->GetInstanceID()}))
        << "a texture without a ticket, the mesh and the clip, in reading order";
    // The command is a local of this test, so the texture lets go of its address before it is
    // destroyed.
    uploading->SetTicket(nullptr, 0);
    for (Object* object : objects)
        Object::DestroyObjectImmediately(object);
}

TEST(LoadedObjectChecks, TicketsAreOnlyTexturesOwn)
{
    AsyncUploadCommand command;
    TicketTexture* texture = NewTestObject<TicketTexture>();
    texture->SetTicket(&command, 3);
    Object* other = Object::CreateFromType(&NativeType::GameObject, kInstanceIDNone);
    const AsyncUploadTicket ticket = GetTextureUploadTicket(nullptr, texture);
    EXPECT_EQ(ticket.command, &command);
    EXPECT_EQ(ticket.ticket, 3u);
    // An object that is no texture and a null object both give an empty ticket, with a null
    // command and number 0, so callers can ask without checking the type first.
    EXPECT_EQ(GetTextureUploadTicket(nullptr, other).command, nullptr);
    EXPECT_EQ(GetTextureUploadTicket(nullptr, nullptr).ticket, 0u);
    texture->SetTicket(nullptr, 0);
    Object::DestroyObjectImmediately(texture);
    Object::DestroyObjectImmediately(other);
}
