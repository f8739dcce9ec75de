#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Misc/UnloadUnusedAssets.h"
#include "Scripts/Game/Markers/GameMarkers.h"
#include "Tests/Scripts/Game/Support/GameScriptsTest.h"

using namespace KestuEngine;

namespace
{
// A scene switch unloads what nothing reaches any more. The game's prefabs
// live in the level's prefab file and only its behaviours' fields hold them.
class PrefabUnload : public GameScriptsTest
{
protected:
    void SetUp() override
    {
        GameScriptsTest::SetUp();
        CollectSkipReferenceMarkingTypes();
    }

    // An inactive object as a prefab file holds it: a transform, a mesh
    // filter and a child, all of them persistent.
    GameObject& Prefab(const char* name, std::vector<InstanceID>& parts)
    {
        GameObject& prefab = MakeGameObject(name, nullptr, false);
        AddComponentByName(prefab, "MeshFilter", nullptr);
        GameObject& child = MakeGameObject("Spark", &prefab, false);
        for (GameObject* each : {&prefab, &child})
        {
            Object::SetIsPersistent(each, true);
            parts.push_back(each->GetInstanceID());
            for (int i = 0; i < each->GetComponentCount(); ++i)
            {
                Object::SetIsPersistent(each->GetComponentAtIndex(i), true);
                parts.push_back(each->GetComponentAtIndex(i)->GetInstanceID());
            }
        }
        return prefab;
    }
    static size_t Alive(const std::vector<InstanceID>& ids)
    {
        size_t alive = 0;
        for (InstanceID id : ids)
            alive += Object::IDToPointer(id) != nullptr ? 1 : 0;
        return alive;
    }
};

TEST_F(PrefabUnload, APrefabOnlyAScriptFieldHoldsStaysWholeAndOneNothingHoldsGoes)
{
    std::vector<InstanceID> held, unheld;
    GameObject& prefab = Prefab("Impact", held);
    Prefab("Unused", unheld);
    ASSERT_EQ(held.size(), 5u);
    auto* source = AddScript<ImpactSource_t>(MakeGameObject("ImpactSource"));
    source->prefab = Wrap<GameObject_t>(prefab);

    UnloadUnusedAssets(true);
    // The game object, its transform and mesh filter, its child and the child's transform.
    EXPECT_EQ(Alive(held), 5u);
    EXPECT_EQ(Alive(unheld), 0u);
}
}
