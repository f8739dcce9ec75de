/*
 * Supports cloning tests with components that write down what happens to them, a fixture that
 * builds and tears down objects, and a check of the transform hierarchy. Both probe types append
 * strings to one process-wide list, which a test reads back to compare the order of events. The
 * fixture remembers the instance IDs of root game objects and loose objects and, when it ends,
 * destroys what is left of them and empties the list for the next test.
 */
#include "Tests/Runtime/Core/GameObjects/Cloning/CloningTestClasses.h"

#include <gtest/gtest.h>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/Transform/TransformMessages.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Serialize/SerializeTraits.h"

// The list is built at the first call and shared by both probe types, so entries stay in it until
// someone clears it.
std::vector<std::string>& CloneEvents()
{
    static std::vector<std::string> events;
    return events;
}

template <class TransferFunction>
void CloneProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(value, "value");
    transfer.Transfer(target, "target");
    transfer.Transfer(targets, "targets");
}

void CloneProbe::AwakeAfterLoad(int mode)
{
    Behaviour::AwakeAfterLoad(mode);
    CloneEvents().push_back("awake:" + std::string(GetName()) + ":" + std::to_string(mode));
}

KESTU_IMPLEMENT_TRANSFER(CloneProbe)

namespace
{
void RecordChildrenChanged(Object* receiver, int, MessageData&)
{
    CloneEvents().push_back("children:" + std::string(receiver->GetName()));
}

void RegisterProbeHandlers()
{
    GetMessageHandler().RegisterMessageCallback(&CloneProbe::s_TypeRecord, TransformMessages::kOnTransformChildrenChanged,
                                                &RecordChildrenChanged, nullptr);
}
} // namespace

KESTU_REGISTER_TEST_CLASS(CloneProbe, kFirstTestClassID + 1401, false, &RegisterProbeHandlers);

template <class TransferFunction>
void CloneScriptProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(value, "value");
}

void CloneScriptProbe::AwakeAfterLoad(int mode)
{
    Behaviour::AwakeAfterLoad(mode);
    CloneEvents().push_back("script-awake:" + std::string(GetName()) + ":" + std::to_string(mode));
}

KESTU_IMPLEMENT_TRANSFER(CloneScriptProbe)
KESTU_REGISTER_NATIVE_CLASS_AS(CloneScriptProbe, VurdelBehaviour);

CloneFixture::~CloneFixture()
{
    // Clones were kept after their sources; destroying in reverse never
    // meets a child whose parent is already gone.
    // Game objects go without the refusals: some tests leave a parent marked
    // as being destroyed.
    for (auto it = m_Kept.rbegin(); it != m_Kept.rend(); ++it)
    {
        // IDs are resolved here instead of storing pointers, so an object the test has already
        // destroyed comes back as null.
        Object* object = Object::IDToPointer(*it);
        if (object != nullptr && object->IsDerivedFrom(&NativeType::GameObject))
            DestroyGameObjectHierarchy(static_cast<GameObject&>(*object));
        else
            DestroyObjectChecked(object);
    }
    CloneEvents().clear();
}

// A child is not kept: it goes when the hierarchy of its root is destroyed, so a test that
// detaches it must call Keep itself.
GameObject& CloneFixture::Make(const char* name, Transform* parent, bool rect)
{
    GameObject* gameObject = CreateGameObjectWithComponents(name, {rect ? "RectTransform" : "Transform"});
    if (parent != nullptr)
        TransformOf(*gameObject).SetParent(parent, kKeepLocal);
    else
        Keep(*gameObject);
    return *gameObject;
}

CloneProbe& CloneFixture::AddProbe(GameObject& gameObject)
{
    return *static_cast<CloneProbe*>(AddComponentUnchecked(gameObject, CloneProbe::GetTypeRecordStatic()));
}

CloneScriptProbe& CloneFixture::AddScriptProbe(GameObject& gameObject)
{
    return *static_cast<CloneScriptProbe*>(AddComponentUnchecked(gameObject, &NativeType::VurdelBehaviour));
}

Transform& TransformOf(GameObject& gameObject)
{
    return *static_cast<Transform*>(gameObject.GetTransformComponent());
}

// Anything that is not a game object is cast to a component unchecked, so loose objects of other
// classes must not be passed.
GameObject& GameObjectOf(Object& object)
{
    if (object.IsDerivedFrom(&NativeType::GameObject))
        return static_cast<GameObject&>(object);
    return static_cast<Kestu::Component&>(object).GetGameObject();
}

void ExpectHierarchyMatchesTree(Transform& root)
{
    const TransformHierarchy& h = *root.GetTransformAccess().hierarchy;
    // Pre-order over the children lists must equal the hierarchy's list from the root's entry.
    std::vector<Transform*> order;
    std::vector<Transform*> stack{&root};
    while (!stack.empty())
    {
        Transform* t = stack.back();
        stack.pop_back();
        order.push_back(t);
        // Children are pushed last to first so that the first one is popped next. For a root R
        // with children A and C, where A has child B, the stack holds R, then C A, then C B, then
        // C, which gives the order R A B C.
        for (int c = t->GetChildrenCount() - 1; c >= 0; --c)
            stack.push_back(&t->GetChild(c));
    }
    // The walk starts at the root's own entry, which need not be the first of the hierarchy,
    // because the root may itself have a parent.
    int32_t entry = static_cast<int32_t>(root.GetTransformAccess().index);
    ASSERT_EQ(h.subtreeSizes[entry], order.size());
    for (Transform* t : order)
    {
        // Stops the test before -1, the end of the links, is used as an index.
        ASSERT_NE(entry, -1);
        EXPECT_EQ(h.transforms[entry], t);
        EXPECT_EQ(t->GetTransformAccess().hierarchy, &h);
        EXPECT_EQ(t->GetTransformAccess().index, static_cast<uint32_t>(entry));
        EXPECT_EQ(h.subtreeSizes[entry], static_cast<uint32_t>(t->CountTree()));
        const int32_t parentEntry = t->GetParent() != nullptr ? static_cast<int32_t>(t->GetParent()->GetTransformAccess().index) : -1;
        EXPECT_EQ(h.parentIndices[entry], parentEntry);
        entry = h.nextIndices[entry];
    }
}
