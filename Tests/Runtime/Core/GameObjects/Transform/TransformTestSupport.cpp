/*
 * Backs the transform tests with a component that logs messages, a fixture that makes and destroys
 * game objects, and checkers for the entry storage and world matrices. A message sent to a
 * recorder reaches Record, which appends to the shared log and then runs the hook if one is set.
 * The fixture notes the ID of what it makes; TearDown destroys what is left and clears the log.
 * The hook is not reset there, so a test that sets it has to take it out again.
 */
#include "Tests/Runtime/Core/GameObjects/Transform/TransformTestSupport.h"

#include <map>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/Transform/TransformMessages.h"
#include "Runtime/Core/Objects/MessageHandler.h"

MessageRecorder::~MessageRecorder() = default;

// The log is built on first use, so callers do not depend on the order in which statics are set
// up. It is handed out by reference, which lets tests clear it.
std::vector<RecordedMessage>& RecordedMessages()
{
    static std::vector<RecordedMessage> messages;
    return messages;
}

TransformMessageHookFunction& TransformMessageHook()
{
    static TransformMessageHookFunction hook = nullptr;
    return hook;
}

namespace
{
// Registered for MessageRecorder alone, which makes the cast valid. The data is read as an int
// just for messages declared with one; the others are logged as -1. The entry is added before the
// hook runs, so a hook can see it.
void Record(Object* receiver, int messageIndex, MessageData& data)
{
    const MessageIdentifier* message = GetMessageByIndex(messageIndex);
    const bool hasInt = message->parameterType == &NativeType::Int;
    RecordedMessages().push_back(
        {message->messageName, static_cast<MessageRecorder*>(receiver)->GetGameObjectPtr(), hasInt ? data.Get<int32_t>() : -1});
    if (TransformMessageHook() != nullptr)
        TransformMessageHook()();
}

void InitializeRecorderClass()
{
    using namespace TransformMessages;
    MessageHandler& handler = GetMessageHandler();
    const TypeRecord* type = &MessageRecorder::s_TypeRecord;
    handler.RegisterMessageCallback(type, kOnTransformChanged, &Record, &NativeType::Int);
    for (const MessageIdentifier* message : {&kOnBeforeTransformParentChanged, &kOnTransformParentChanged, &kOnTransformChildrenChanged,
                                             &kOnRectTransformDimensionsChange, &kOnRectTransformRemoved})
        handler.RegisterMessageCallback(type, *message, &Record, nullptr);
}

void CollectPreorder(Transform& t, std::vector<Transform*>& out)
{
    out.push_back(&t);
    for (int i = 0; i < t.GetChildrenCount(); ++i)
        CollectPreorder(t.GetChild(i), out);
}
} // namespace

KESTU_REGISTER_TEST_CLASS(MessageRecorder, kFirstTestClassID + 1, false, &InitializeRecorderClass);

// The transform is named first, which makes it component 0. IDs are kept instead of pointers
// because a test may destroy the object before TearDown.
Transform* TransformFixture::MakeGameObject(const TypeRecord* transformType, bool recordMessages)
{
    GameObject* go = recordMessages ? CreateGameObjectWithComponents("Transform Test", {transformType->className, "MessageRecorder"})
                                    : CreateGameObjectWithComponents("Transform Test", {transformType->className});
    m_Roots.push_back(go->GetInstanceID());
    return static_cast<Transform*>(go->GetComponentAtIndex(0));
}

Transform* TransformFixture::MakeTransform(bool recordMessages) { return MakeGameObject(&NativeType::Transform, recordMessages); }

RectTransform* TransformFixture::MakeRectTransform(bool recordMessages)
{
    return static_cast<RectTransform*>(MakeGameObject(&NativeType::RectTransform, recordMessages));
}

// Starts as a top-level object and is then moved, so its ID is in m_Roots although it is no longer
// a root.
Transform* TransformFixture::MakeChild(Transform* parent, bool recordMessages)
{
    Transform* t = MakeTransform(recordMessages);
    t->SetParent(parent, kKeepLocal);
    return t;
}

void TransformFixture::Destroy(Transform* transform) { DestroyObjectChecked(transform->GetGameObjectPtr()); }

namespace
{
RuntimeScene* s_TestActiveScene = nullptr;
RuntimeScene* TestActiveScene() { return s_TestActiveScene; }
RuntimeScene* NoIntegratingScene() { return nullptr; }
const SceneRootQueries kTestSceneQueries = {&TestActiveScene, &NoIntegratingScene};
}

// The queries are plain function pointers without arguments, so the scene they report travels
// through s_TestActiveScene. Null takes the queries out again.
void SetTestActiveScene(RuntimeScene* scene)
{
    s_TestActiveScene = scene;
    SetSceneRootQueries(scene != nullptr ? &kTestSceneQueries : nullptr);
}

void TransformFixture::TearDown()
{
    // A tree goes with its top; the IDs of its members then resolve to nothing.
    for (InstanceID id : m_Roots)
        DestroyObjectChecked(Object::IDToPointer(id));
    m_Roots.clear();
    RecordedMessages().clear();
    SetTestActiveScene(nullptr);
}

// Walks the tree and the linked list side by side, then counts the free list. root has to be a
// top-level transform whose entry is 0. A failed ASSERT returns from this function but not from
// its caller, which needs ASSERT_NO_FATAL_FAILURE to stop as well.
void ExpectHierarchyMatchesTree(Transform& root)
{
    ASSERT_EQ(root.GetParent(), nullptr);
    const TransformHierarchy& h = *root.GetTransformAccess().hierarchy;
    std::vector<Transform*> order;
    CollectPreorder(root, order);
    ASSERT_EQ(h.subtreeSizes[0], order.size());

    int32_t entry = 0;
    int32_t previous = -1;
    std::map<const Transform*, int32_t> entryOf;
    for (size_t k = 0; k < order.size(); ++k)
    {
        ASSERT_NE(entry, -1) << "list ends early at " << k;
        ASSERT_EQ(h.prevIndices[entry], previous);
        ASSERT_EQ(h.transforms[entry], order[k]) << "list position " << k;
        ASSERT_EQ(order[k]->GetTransformAccess().hierarchy, &h);
        ASSERT_EQ(order[k]->GetTransformAccess().index, static_cast<uint32_t>(entry));
        ASSERT_EQ(h.subtreeSizes[entry], static_cast<uint32_t>(order[k]->CountTree()));
        const Transform* parent = order[k]->GetParent();
        // Preorder visits parents first, so the parent is already in the map when it is looked up.
        ASSERT_EQ(h.parentIndices[entry], parent == nullptr ? -1 : entryOf.at(parent));
        entryOf[order[k]] = entry;
        previous = entry;
        entry = h.nextIndices[entry];
    }
    ASSERT_EQ(entry, -1);

    uint32_t freeCount = 0;
    int32_t freePrevious = -1;
    for (int32_t f = h.firstFreeIndex; f != -1; f = h.nextIndices[f], ++freeCount)
    {
        ASSERT_LT(freeCount, h.capacity);
        ASSERT_EQ(h.prevIndices[f], freePrevious);
        freePrevious = f;
    }
    // Used and free entries must add up to the capacity, so none is lost: 10 used of 12 leaves 2
    // free.
    ASSERT_EQ(freeCount + h.subtreeSizes[0], h.capacity);
}

// Recomputes the world matrix from local values by going up to the top and multiplying parent by
// local on the way back. A transform without a parent ends the recursion with its local matrix.
Matrix4x4f NaiveWorldMatrix(const Transform& transform)
{
    Matrix4x4f local;
    local.SetTRS(transform.GetLocalPosition(), transform.GetLocalRotation(), transform.GetLocalScale());
    if (transform.GetParent() == nullptr)
        return local;
    Matrix4x4f world = NaiveWorldMatrix(*transform.GetParent());
    world.MultiplyInPlace(local);
    return world;
}
