/*
 * Tests the static event that asks listeners to reapply the properties they drive on a rect
 * transform. A native listener wrapped as a managed delegate collects each rect transform it is
 * called with in Reapplied(), and the tests compare that list after sending the event directly,
 * after an awake and after cloning. The event field and the list are both static, so the fixture
 * clears them before and after each test. The list holds script objects, and comparing pointers
 * works because wrapping the same native object again gives the same script object.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Tests/Scripts/Engine/Objects/ScriptObjectTest.h"

using namespace KestuEngine;

namespace
{
std::vector<RectTransform_t*>& Reapplied()
{
    static std::vector<RectTransform_t*> reapplied;
    return reapplied;
}

void DrivenListener_Reapply(RectTransform_t* driven) { Reapplied().push_back(driven); }

VurdelClass* DrivenListenerClass()
{
    // The static local builds the listener class once, and every handler made later uses it.
    static VurdelClass* klass =
        SingleMethodClass<&DrivenListener_Reapply>("Assembly - DrivenListeners.dll", "DrivenListener", "public static void Reapply(RectTransform driven)");
    return klass;
}

class ReapplyDrivenProperties : public ScriptObjectTest
{
protected:
    ReapplyDrivenProperties()
    {
        // The event field belongs to the class and outlives the test. A handler left in it would
        // be called in later tests too and add entries to their lists.
        StaticsOf<RectTransform_t>().reapplyDrivenProperties = nullptr;
        Reapplied().clear();
    }
    ~ReapplyDrivenProperties() override
    {
        StaticsOf<RectTransform_t>().reapplyDrivenProperties = nullptr;
        Reapplied().clear();
    }

    // Makes a delegate of the type nested in RectTransform, found by its name. The target is null
    // because Reapply is static, and each call returns a new delegate.
    static VurdelObject* NewHandler()
    {
        VurdelClass* rectTransform = vurdel::ClassOf<RectTransform_t>();
        VurdelClass* callback = nullptr;
        for (uint32_t i = 0; i < rectTransform->nestedTypeCount; ++i)
        {
            if (std::string(rectTransform->nestedTypes[i]->name) == "ReapplyDrivenProperties")
                callback = rectTransform->nestedTypes[i];
        }
        EXPECT_NE(callback, nullptr);
        return vurdel::NewDelegate(callback, nullptr, vurdel::FindMethod(DrivenListenerClass(), "Reapply", 1));
    }

    GameObject& MakeRect(const char* name)
    {
        GameObject* gameObject = CreateGameObject(name, true, 0, {"RectTransform"});
        Keep(*gameObject);
        return *gameObject;
    }
};

TEST_F(ReapplyDrivenProperties, AHandlerSubscribedTwiceRunsTwice)
{
    GameObject& holder = MakeRect("Panel");
    auto* driven = Wrap<RectTransform_t>(*holder.QueryComponent<RectTransform>());
    // The wrapper must have the class of the rect transform itself, not that of a plain transform,
    // since the listener is declared to take a RectTransform.
    ASSERT_EQ(driven->klass, vurdel::ClassOf<RectTransform_t>());
    VurdelObject* handler = NewHandler();
    RectTransform_add_reapplyDrivenProperties(handler);
    // Adding the same delegate again does not replace the first entry, so one send calls it twice.
    // The single removal further down takes out one of the two, and the next send still reaches
    // the other.
    RectTransform_add_reapplyDrivenProperties(handler);
    RectTransform_SendReapplyDrivenProperties(driven);
    EXPECT_EQ(Reapplied(), (std::vector<RectTransform_t*>{driven, driven}));

    RectTransform_remove_reapplyDrivenProperties(handler);
    Reapplied().clear();
    RectTransform_SendReapplyDrivenProperties(driven);
    EXPECT_EQ(Reapplied().size(), 1u);
}

TEST_F(ReapplyDrivenProperties, WithoutAHandlerNothingRuns)
{
    GameObject& holder = MakeRect("Panel");
    // Both ways of raising the event are tried with no handler set: through an awake after loading
    // and by a direct send. Neither may fail on the empty event field.
    holder.QueryComponent<RectTransform>()->AwakeAfterLoad(0);
    RectTransform_SendReapplyDrivenProperties(Wrap<RectTransform_t>(*holder.QueryComponent<RectTransform>()));
    EXPECT_TRUE(Reapplied().empty());
}

TEST_F(ReapplyDrivenProperties, AnAwakeAfterALoadReachesTheHandlerOnceAndAQuietAwakeNever)
{
    GameObject& holder = MakeRect("Panel");
    RectTransform& native = *holder.QueryComponent<RectTransform>();
    RectTransform_add_reapplyDrivenProperties(NewHandler());

    native.AwakeAfterLoad(0);
    ASSERT_EQ(Reapplied().size(), 1u);
    EXPECT_EQ(Reapplied()[0], Wrap<RectTransform_t>(native));

    // A created object's own awake is quiet; cloning asks on its own.
    Reapplied().clear();
    // The argument decides whether the event is raised: 0 above reached the handler once, and 4
    // does not reach it.
    native.AwakeAfterLoad(4);
    EXPECT_TRUE(Reapplied().empty());
}

// Every way of cloning reaches the handler once per cloned rectangle, in
// no particular order, after the whole copy is awake.
TEST_F(ReapplyDrivenProperties, EachClonedRectangleReachesTheHandlerOnce)
{
    // Gives all the ways of cloning one signature, so that a single loop can run them. The lambdas
    // capture nothing and so convert to plain function pointers; those without a parent ignore
    // that argument.
    struct Case
    {
        const char* name;
        Object_t* (*clone)(Object_t* source, Transform_t* parent);
    };
    const Case cases[] = {
        {"Instantiate", [](Object_t* source, Transform_t*) { return Object_Instantiate(source); }},
        {"Instantiate under a parent", [](Object_t* source, Transform_t* parent) { return Object_InstantiateParentStays(source, parent, false); }},
        {"Instantiate keeping the world pose",
         [](Object_t* source, Transform_t* parent) { return Object_InstantiateParentStays(source, parent, true); }},
        {"Instantiate at a pose",
         [](Object_t* source, Transform_t*) { return Object_InstantiateAt(source, Vector3_t{1.0f, 2.0f, 3.0f}, Quaternion_t{0.0f, 0.0f, 0.0f, 1.0f}); }},
        {"Instantiate at a pose under a parent",
         [](Object_t* source, Transform_t* parent) {
             return Object_InstantiateAtParent(source, Vector3_t{1.0f, 2.0f, 3.0f}, Quaternion_t{0.0f, 0.0f, 0.0f, 1.0f}, parent);
         }},
    };
    GameObject& parentHolder = MakeRect("Canvas");
    auto* parent = Wrap<Transform_t>(*parentHolder.QueryComponent<RectTransform>());
    GameObject& source = MakeRect("Panel");
    GameObject& child = MakeRect("Label");
    // With the label under the panel, each clone has two rect transforms, which shows that the
    // event is sent for children as well as for the root.
    Transform_SetParentStays(Wrap<Transform_t>(*child.QueryComponent<RectTransform>()), Wrap<Transform_t>(*source.QueryComponent<RectTransform>()), false);
    RectTransform_add_reapplyDrivenProperties(NewHandler());

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cleared right before cloning, so the list holds what this one clone caused and nothing
        // from the setup or the previous case.
        Reapplied().clear();
        auto* clone = static_cast<GameObject_t*>(c.clone(Wrap(source), parent));
        ASSERT_NE(clone, nullptr);
        auto& cloned = *static_cast<GameObject*>(clone->m_NativePtr);
        Keep(cloned);
        RectTransform& clonedRect = *cloned.QueryComponent<RectTransform>();
        // Stops the test here if the child was not cloned, because the lines below take child 0
        // without a further check.
        ASSERT_EQ(clonedRect.GetChildrenCount(), 1);
        auto* clonedChild = Wrap<RectTransform_t>(clonedRect.GetChild(0));
        Keep(*clonedRect.GetChild(0).GetGameObjectPtr());
        std::vector<RectTransform_t*> expected{Wrap<RectTransform_t>(clonedRect), clonedChild};
        std::vector<RectTransform_t*> reached = Reapplied();
        // Sorting both lists removes the order from the comparison but keeps the count. A
        // rectangle reached twice, or the source reached as well, would still make the lists
        // differ.
        std::sort(expected.begin(), expected.end());
        std::sort(reached.begin(), reached.end());
        EXPECT_EQ(reached, expected);
    }
}
}
