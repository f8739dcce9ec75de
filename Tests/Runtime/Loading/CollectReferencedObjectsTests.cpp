/*
 * Checks which instance IDs CollectReferencedObjects gathers when it starts from one object and
 * follows strong links. One test builds the graph in memory, with cycles and dead references; the
 * other reads it from a file, so the walk has to bring objects in. The result set also serves as
 * the record of what was visited, which matters when a caller passes a set that is already filled.
 */
#include <gtest/gtest.h>

#include "Runtime/Loading/CollectReferencedObjects.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Tests/Support/DataFolder/DataFolderTest.h"
#include "Tests/Support/Loading/StoredTestClasses.h"

namespace
{
// StoredAsset follows "m_Links" (strong) and not "m_Other".
class CollectReferences : public DataFolderTest
{
};

TEST_F(CollectReferences, StrongReferencesAreFollowedOnceAndOthersNot)
{
    StoredAsset* root = Make<StoredAsset>();
    StoredAsset* child = Make<StoredAsset>();
    StoredAsset* grandchild = Make<StoredAsset>();
    StoredAsset* weak = Make<StoredAsset>();
    StoredAsset* behindWeak = Make<StoredAsset>();
    // Besides the child, root links to itself, to no object and to an ID that no object has. None
    // of these may add an entry or keep the walk from ending.
    root->links = {PPtr<Object>(root), PPtr<Object>(child), PPtr<Object>(kInstanceIDNone), PPtr<Object>(InstanceID(-999998))};
    root->other = PPtr<Object>(weak);
    // The link back to root closes a longer cycle.
    child->links = {PPtr<Object>(grandchild), PPtr<Object>(root)};
    weak->links = {PPtr<Object>(behindWeak)};

    std::set<InstanceID> found;
    CollectReferencedObjects(*root, found);
    EXPECT_EQ(found, (std::set<InstanceID>{root->GetInstanceID(), child->GetInstanceID(), grandchild->GetInstanceID()}));

    // A second walk into the same set only adds what is new, and does not
    // walk what is there: the child's new link stays unseen.
    StoredAsset* late = Make<StoredAsset>();
    StoredAsset* lateChild = Make<StoredAsset>();
    child->links.push_back(PPtr<Object>(lateChild));
    late->links = {PPtr<Object>(root)};
    CollectReferencedObjects(*late, found);
    // Three IDs from the first walk plus late itself; root was already in the set, so the walk
    // stopped there.
    EXPECT_EQ(found.size(), 4u);
    EXPECT_EQ(found.count(late->GetInstanceID()), 1u);
    EXPECT_EQ(found.count(lateChild->GetInstanceID()), 0u);
}

TEST_F(CollectReferences, ObjectsNotInMemoryAreLoadedToBeWalked)
{
    SerializedFileWriter writer;
    StoredAsset* first = Make<StoredAsset>();
    StoredAsset* second = Make<StoredAsset>();
    StoredAsset* third = Make<StoredAsset>();
    first->links = {PPtr<Object>(second)};
    second->links = {PPtr<Object>(third)};
    writer.AddObject(1, *first);
    writer.AddObject(2, *second);
    writer.AddObject(3, *third);
    Write("graph.assets", writer);

    StoredAsset* loaded = PPtr<StoredAsset>(GetPersistentManager().GetInstanceIDForPath("graph.assets", 1)).Get();
    ASSERT_NE(loaded, nullptr);
    std::set<InstanceID> found;
    CollectReferencedObjects(*loaded, found);
    EXPECT_EQ(found.size(), 3u);
    EXPECT_EQ(found.count(GetPersistentManager().GetInstanceIDForPath("graph.assets", 3)), 1u);
    // The test itself asked only for path ID 1, and the third object is two links away from it.
    EXPECT_NE(Object::IDToPointer(GetPersistentManager().GetInstanceIDForPath("graph.assets", 3)), nullptr);
}
}
