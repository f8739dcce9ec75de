#include "Tests/Runtime/Core/GameObjects/Transform/TransformTestSupport.h"

#include <map>

#include "Runtime/Core/GameObjects/Transform/TransformMessages.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModelStartUp.h"

TypeRecord MessageRecorder::s_TypeRecord = kUnregisteredTypeRecord;
MessageRecorder::~MessageRecorder() = default;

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

class TransformEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        CapturedLog startUpReports;
        // As in the player, so that job workers get their temporary stacks.
        SetMainThreadID(GetCurrentThreadID());
        InitializeMainThreadMemory();

        ClassRegistrationRecord recorder = {};
        recorder.type = kUnregisteredTypeRecord;
        recorder.type.base = &NativeType::Component;
        recorder.type.factory = &ProduceNativeObject<MessageRecorder>;
        recorder.type.className = "MessageRecorder";
        recorder.type.classNamespace = "";
        recorder.type.classID = 900500;
        recorder.type.size = sizeof(MessageRecorder);
        recorder.destination = &MessageRecorder::s_TypeRecord;
        recorder.initCallback = &InitializeRecorderClass;
        dynamic_array<ClassRegistrationRecord> classes(kMemTempAlloc);
        classes.push_back(recorder);
        StartObjectModelForTests(classes);
    }

    void TearDown() override { StopObjectModelForTests(); }
};

const ::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new TransformEnvironment);

template <class T>
T* Create()
{
    return static_cast<T*>(Object::CreateFromType(T::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
}

void CollectPreorder(Transform& t, std::vector<Transform*>& out)
{
    out.push_back(&t);
    for (int i = 0; i < t.GetChildrenCount(); ++i)
        CollectPreorder(t.GetChild(i), out);
}
} // namespace

GameObject* TransformFixture::MakeGameObject(Transform* transform, bool recordMessages)
{
    GameObject* go = Create<GameObject>();
    go->AddComponentInternal(transform);
    if (recordMessages)
        go->AddComponentInternal(Create<MessageRecorder>());
    return go;
}

Transform* TransformFixture::MakeTransform(bool recordMessages)
{
    Transform* t = Create<Transform>();
    MakeGameObject(t, recordMessages);
    t->AwakeAfterLoad(4);
    m_Roots.push_back(t);
    return t;
}

RectTransform* TransformFixture::MakeRectTransform(bool recordMessages)
{
    RectTransform* t = Create<RectTransform>();
    t->Reset();
    MakeGameObject(t, recordMessages);
    t->AwakeAfterLoad(4);
    m_Roots.push_back(t);
    return t;
}

Transform* TransformFixture::MakeChild(Transform* parent, bool recordMessages)
{
    Transform* t = MakeTransform(recordMessages);
    t->SetParent(parent, kKeepLocal);
    return t;
}

void TransformFixture::DestroySubtreeObjects(Transform* transform)
{
    while (transform->GetChildrenCount() > 0)
    {
        Transform* child = &transform->GetChild(transform->GetChildrenCount() - 1);
        transform->GetChildrenInternal().pop_back();
        DestroySubtreeObjects(child);
    }
    GameObject* go = transform->GetGameObjectPtr();
    for (int i = go->GetComponentCount() - 1; i >= 0; --i)
        Object::DestroyObjectImmediately(go->GetComponentAtIndex(i));
    Object::DestroyObjectImmediately(go);
    for (Transform*& root : m_Roots)
    {
        if (root == transform)
            root = nullptr;
    }
}

void TransformFixture::Destroy(Transform* transform)
{
    std::vector<Transform*> subtree;
    CollectPreorder(*transform, subtree);
    for (Transform* t : subtree)
        t->GetGameObject().MarkBeingDestroyed();
    transform->RemoveFromParentOnDestroy();
    DestroySubtreeObjects(transform);
}

void TransformFixture::TearDown()
{
    for (Transform* root : m_Roots)
    {
        if (root != nullptr && root->GetParent() == nullptr)
            Destroy(root);
    }
    m_Roots.clear();
    RecordedMessages().clear();
    SetActiveScene(nullptr);
}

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
    ASSERT_EQ(freeCount + h.subtreeSizes[0], h.capacity);
}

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
