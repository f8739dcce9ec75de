/*
 * Destroys two game objects while the world plays and follows them by instance ID across one
 * frame. Detaching the child from its parent shows at once, whereas both objects can still be
 * looked up until RunFrame has run.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Scripts/UI/Core/ObjectDestroyTools.h"
#include "Tests/Scripts/UI/Core/UICoreTest.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;

namespace
{
class ObjectDestroyTools : public UICoreTest
{
protected:
    static Object_t* Wrapper(Object& object) { return static_cast<Object_t*>(GetOrCreateScriptingWrapper(&object)); }
};

// The world plays here: a game object leaves its parent at once and goes
// with the frame, as does anything DestroyNow is given outside the editor.
TEST_F(ObjectDestroyTools, WhilePlayingObjectsGoAtTheEndOfTheFrameAGameObjectOutOfItsParentFirst)
{
    GameObject& parent = MakeGameObject("parent");
    GameObject& child = MakeGameObject("child", &parent);
    GameObject& other = MakeGameObject("other");
    const InstanceID childID = child.GetInstanceID();
    // The IDs are read while both objects live. Once the frame has run the references no longer
    // name live objects, but IDToPointer can still be asked and answers null.
    const InstanceID otherID = other.GetInstanceID();

    ObjectDestroyTools_DestroySafely(Wrapper(child));
    ObjectDestroyTools_DestroyNow(Wrapper(other));
    // Both calls accept null and simply return, so a caller need not check first.
    ObjectDestroyTools_DestroySafely(nullptr);
    ObjectDestroyTools_DestroyNow(nullptr);
    EXPECT_EQ(child.QueryComponent<Transform>()->GetParent(), nullptr);
    EXPECT_EQ(parent.QueryComponent<Transform>()->GetChildrenCount(), 0);
    EXPECT_NE(Object::IDToPointer(childID), nullptr) << "not before the frame ends";
    EXPECT_NE(Object::IDToPointer(otherID), nullptr);
    RunFrame();
    EXPECT_EQ(Object::IDToPointer(childID), nullptr);
    EXPECT_EQ(Object::IDToPointer(otherID), nullptr);
}
}
