/*
 * Writes a small forest of game objects to a file, reads the file back whole and checks that every
 * link leads to an object of that same file. The originals are destroyed after writing, so a link
 * can't pass by pointing at one of them. The same checks run for a load on the main thread and for
 * one on a separate thread whose objects are integrated afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Tests/Runtime/SceneManager/PlayerDataFixture.h"

namespace
{
class HierarchyFileLoadingTests : public PlayerDataFixture
{
};

// Game objects with their transforms, stored at path IDs 2i + 1 and 2i + 2.
struct StoredNode
{
    const char* name;
    int parent; // index of the parent's node, or -1
};
// A parent has to stand before its children, because WriteHierarchy() looks it up among the
// objects made so far. A11 has parent 1, which is A1, and its own index 3 puts it at path IDs 7
// and 8.
const StoredNode kNodes[] = {{"A", -1}, {"A1", 0}, {"A2", 0}, {"A11", 1}, {"B", -1}, {"B1", 4}};
constexpr int kNodeCount = sizeof(kNodes) / sizeof(kNodes[0]);

void WriteHierarchy(const std::string& path)
{
    std::vector<GameObject*> made;
    for (const StoredNode& node : kNodes)
    {
        made.push_back(CreateGameObjectWithComponents(node.name, {"Transform"}));
        if (node.parent >= 0)
            made.back()->QueryComponent<Transform>()->SetParent(made[node.parent]->QueryComponent<Transform>());
    }
    SerializedFileWriter writer;
    for (int i = 0; i < kNodeCount; ++i)
    {
        writer.AddObject(2 * i + 1, *made[i]);
        writer.AddObject(2 * i + 2, *made[i]->QueryComponent<Transform>());
    }
    ASSERT_TRUE(writer.WriteFile(path));
    // Destroying a root destroys its children.
    for (int i = 0; i < kNodeCount; ++i)
    {
        // Only the roots are destroyed here; calling this for a child as well would use an object
        // that is already gone.
        if (kNodes[i].parent < 0)
            DestroyObjectChecked(made[i]);
    }
}
}

// The links between a file's game objects and transforms are references
// inside the file, resolved while the file is read whole: on the main thread,
// which integrates at once, and on a loading thread, which leaves the
// integration to the main thread.
TEST_F(HierarchyFileLoadingTests, LinksInsideAFileReadWholeLeadToTheObjectsOfThatFile)
{
    struct Case
    {
        const char* name;
        bool onLoadingThread;
    };
    const Case cases[] = {{"main thread, integrated at once", false}, {"loading thread, integrated after", true}};
    int file = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a file name of its own, so the second can't be served from what the
        // manager knows about the first.
        const std::string name = "hierarchy" + std::to_string(file++) + ".assets";
        WriteHierarchy(FullPath(name));
        PersistentManager& manager = GetPersistentManager();
        if (c.onLoadingThread)
        {
            std::thread loader([&] {
                dynamic_array<InstanceID> ids(kMemTempAlloc);
                LoadProgress progress;
                manager.LoadFileCompletely(name.c_str(), nullptr, ids, false, progress);
            });
            // The thread uses name and manager by reference and has to finish reading before the
            // main thread integrates its objects.
            loader.join();
            manager.IntegrateAllLoadedObjects();
        }
        else
        {
            // False is the result of a load that went well.
            ASSERT_FALSE(manager.LoadFileCompletelyAndIntegrate(name.c_str()));
        }

        std::vector<GameObject*> gameObjects;
        std::vector<Transform*> transforms;
        for (int i = 0; i < kNodeCount; ++i)
        {
            // All pointers are collected before any link is compared, since the children of a node
            // stand later in the arrays than the node itself.
            gameObjects.push_back(static_cast<GameObject*>(Object::IDToPointer(manager.GetInstanceIDForPath(name.c_str(), 2 * i + 1))));
            transforms.push_back(static_cast<Transform*>(Object::IDToPointer(manager.GetInstanceIDForPath(name.c_str(), 2 * i + 2))));
            ASSERT_NE(gameObjects[i], nullptr);
            ASSERT_NE(transforms[i], nullptr);
        }
        for (int i = 0; i < kNodeCount; ++i)
        {
            SCOPED_TRACE(kNodes[i].name);
            EXPECT_STREQ(gameObjects[i]->GetName(), kNodes[i].name);
            EXPECT_EQ(gameObjects[i]->QueryComponent<Transform>(), transforms[i]);
            EXPECT_EQ(&transforms[i]->GetGameObject(), gameObjects[i]);
            EXPECT_EQ(transforms[i]->GetParent(), kNodes[i].parent >= 0 ? transforms[kNodes[i].parent] : nullptr);
            // Filled in index order and compared as a sequence, so the order of the children must
            // survive too: A expects A1 and then A2.
            std::vector<Transform*> expectedChildren;
            for (int j = 0; j < kNodeCount; ++j)
            {
                if (kNodes[j].parent == i)
                    expectedChildren.push_back(transforms[j]);
            }
            std::vector<Transform*> children;
            for (int k = 0; k < transforms[i]->GetChildrenCount(); ++k)
                children.push_back(&transforms[i]->GetChild(k));
            EXPECT_EQ(children, expectedChildren);
        }
        for (int i = 0; i < kNodeCount; ++i)
        {
            if (kNodes[i].parent < 0)
                DestroyObjectChecked(gameObjects[i]);
        }
        // Comes after the loaded objects are destroyed, and leaves the file closed for the next
        // case.
        manager.CloseFile(name.c_str(), true);
    }
}
