#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/GameObjects/Component.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/TextAsset.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Time/TimeManager.h"
#include "Tests/Runtime/Player/PlayerStartupTest.h"

namespace
{
// Notes at its cleanup whether its game object is still there, by the ID
// taken when it was attached: the pointer alone could name freed memory.
class OwnerCheckingComponent : public Kestu::Component
{
    KESTU_TEST_OBJECT_CLASS(OwnerCheckingComponent, Kestu::Component)

public:
    explicit OwnerCheckingComponent(MemoryLabel label) : Kestu::Component(label) {}

    void MainThreadCleanup() override
    {
        const GameObject* owner = GetGameObjectPtr();
        const bool alive = owner != nullptr && Object::IDToPointer(ownerID) == owner;
        Cleanups().push_back(label + (alive ? ": owner alive" : ": owner gone"));
        Super::MainThreadCleanup();
    }

    static std::vector<std::string>& Cleanups()
    {
        static std::vector<std::string> cleanups;
        return cleanups;
    }

    std::string label;
    InstanceID ownerID = kInstanceIDNone;
};
}

KESTU_REGISTER_TEST_CLASS(OwnerCheckingComponent, kFirstTestClassID + 1304);

namespace
{
// Hide-flag bit 2: kept across scene loads.
constexpr int kKeptAcrossLoads = 4;

std::vector<std::string>& Seen()
{
    static std::vector<std::string> seen;
    return seen;
}

std::vector<InstanceID>& Watched()
{
    static std::vector<InstanceID> watched;
    return watched;
}

// Which of the watched objects are alive, by name, at a callback.
void Record(const char* when)
{
    std::string alive = std::string(when) + ":";
    for (InstanceID id : Watched())
    {
        if (Object* object = Object::IDToPointer(id))
            alive += std::string(" ") + object->GetName();
    }
    Seen().push_back(alive);
}
void RecordBefore() { Record("before"); }
void RecordMid() { Record("mid"); }
void RecordAfter() { Record("after"); }

GameObject* MakeGameObject(const char* name)
{
    return CreateGameObjectWithComponents(name, {"Transform"});
}

Object* MakeText(const char* name, int hideFlags)
{
    TextAsset* text = NewTestObject<TextAsset>();
    text->SetName(name);
    text->SetHideFlags(hideFlags);
    return text;
}

class DestroyingAllObjects : public PlayerStartupTest
{
protected:
    DestroyingAllObjects()
    {
        Seen().clear();
        Watched().clear();
        GlobalCallbacks& callbacks = GlobalCallbacks::Get();
        callbacks.beforeDestroyAllObjects.Register(&RecordBefore);
        callbacks.midDestroyAllObjects.Register(&RecordMid);
        callbacks.afterDestroyAllObjects.Register(&RecordAfter);
    }
    ~DestroyingAllObjects() override
    {
        GlobalCallbacks& callbacks = GlobalCallbacks::Get();
        callbacks.beforeDestroyAllObjects.Unregister(&RecordBefore);
        callbacks.midDestroyAllObjects.Unregister(&RecordMid);
        callbacks.afterDestroyAllObjects.Unregister(&RecordAfter);
    }

    void Watch(Object* object) { Watched().push_back(object->GetInstanceID()); }
};

TEST_F(DestroyingAllObjects, ScenesGoFirstThenKeptObjectsThenManagers)
{
    GameObject* root = MakeGameObject("Root");
    GameObject* child = MakeGameObject("Child");
    child->QueryComponent<Transform>()->SetParent(root->QueryComponent<Transform>());
    GameObject* kept = MakeGameObject("Kept");
    kept->SetHideFlags(kKeptAcrossLoads);
    Watch(root);
    Watch(child);
    Watch(kept);
    Watch(MakeText("Asset", 0));
    Watch(MakeText("KeptAsset", kKeptAcrossLoads));
    Watch(&InstallManager<PlayerSettings>(kManagerSlotPlayerSettings));
    Watch(&InstallManager<InputManager>(kManagerSlotInputManager));
    Watch(&InstallManager<TimeManager>(kManagerSlotTimeManager));

    DestroyAllObjects();

    const std::vector<std::string> expected = {
        "before: Root Child Kept Asset KeptAsset PlayerSettings InputManager TimeManager",
        // Every game object, then every unkept non-manager, before the middle.
        "mid: KeptAsset PlayerSettings InputManager TimeManager",
        "after:",
    };
    EXPECT_EQ(Seen(), expected);
    EXPECT_TRUE(LiveInstanceIDs().empty());
    for (int slot : {kManagerSlotPlayerSettings, kManagerSlotInputManager, kManagerSlotTimeManager})
        EXPECT_EQ(GetGameManager(slot), nullptr) << slot;
}

// Game objects the root sweeps leave (the persistent manager's prefabs, a
// kept one without a transform) go in the last sweep, each with its components, whose
// cleanup still finds it. The components are made both before and after
// their game object, so the sweep meets them in either order.
TEST_F(DestroyingAllObjects, RemainingGameObjectsOutliveTheCleanupOfTheirComponents)
{
    OwnerCheckingComponent::Cleanups().clear();
    auto attach = [](GameObject& owner, OwnerCheckingComponent& component, const char* label) {
        component.label = label;
        component.ownerID = owner.GetInstanceID();
        owner.AddComponentInternal(&component);
    };

    OwnerCheckingComponent* madeFirst = NewTestObject<OwnerCheckingComponent>();
    GameObject* prefab = MakeGameObject("Prefab");
    Object::SetIsPersistent(prefab, true);
    attach(*prefab, *madeFirst, "prefab, made first");
    attach(*prefab, *NewTestObject<OwnerCheckingComponent>(), "prefab, made after");

    GameObject* bare = CreateGameObjectWithComponents("Bare", {});
    attach(*bare, *NewTestObject<OwnerCheckingComponent>(), "bare");
    bare->SetHideFlags(kKeptAcrossLoads);
    Watch(prefab);
    Watch(bare);

    DestroyAllObjects();

    std::vector<std::string> cleanups = OwnerCheckingComponent::Cleanups();
    std::sort(cleanups.begin(), cleanups.end());
    const std::vector<std::string> expected = {"bare: owner alive", "prefab, made after: owner alive", "prefab, made first: owner alive"};
    EXPECT_EQ(cleanups, expected);
    // The kept one, components and all, waits for the second sweep.
    const std::vector<std::string> seen = {"before: Prefab Bare", "mid: Bare", "after:"};
    EXPECT_EQ(Seen(), seen);
    EXPECT_TRUE(LiveInstanceIDs().empty());
}

// Damaged data can leave a component that names a game object which does not
// list it: the root sweep takes the game object, and the component goes on
// its own afterwards, never through the owner that has gone.
TEST_F(DestroyingAllObjects, AComponentWhoseRecordedGameObjectWentFirstGoesOnItsOwn)
{
    OwnerCheckingComponent::Cleanups().clear();
    GameObject* root = MakeGameObject("Root");
    OwnerCheckingComponent* stray = NewTestObject<OwnerCheckingComponent>();
    stray->label = "stray";
    stray->ownerID = root->GetInstanceID();
    stray->SetGameObjectInternal(root);
    Watch(root);
    Watch(stray);

    DestroyAllObjects();

    EXPECT_EQ(OwnerCheckingComponent::Cleanups(), std::vector<std::string>{"stray: owner gone"});
    EXPECT_TRUE(LiveInstanceIDs().empty());
}
}
