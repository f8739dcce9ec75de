/*
 * Checks the registry of GUI elements and the way a GUILayer draws and hit-tests them. Elements
 * are components on game objects of the test world: the transform's z gives their order, the game
 * object's layer decides whether they take part, and a static list collects the draws of all
 * instances. Both that list and the registry outlive a test, so SetUp clears the one and TearDown
 * empties the other.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/IMGUI/Module/GUIElement.h"
#include "Runtime/IMGUI/Module/GUILayer.h"
#include "Runtime/Settings/ScreenManager.h"
#include "Runtime/Settings/ScreenManagerIPhone.h"
#include "Tests/Runtime/IMGUI/Module/GUITestWorld.h"

// No GUI element class ships: this one records its draws and answers a
// screen rect of its own.
class TestGUIElement : public Behaviour, public GUIElement
{
    // The class uses the NetworkView type record, and the registration after the class names the
    // same type, which lets AddComponent create it through GetTypeRecordStatic.
    KESTU_DECLARE_OBJECT_CLASS(TestGUIElement, Behaviour, &NativeType::NetworkView)
public:
    explicit TestGUIElement(MemoryLabel label) : Behaviour(label) {}
    // Left empty so that enabling the component registers nothing. AddElement calls AddGUIElement
    // itself.
    void AddToManager() override {}
    void RemoveFromManager() override {}

    void RenderGUIElement(const Rectf&, Matrix4x4f& worldMatrix) override
    {
        // Entry (0, 3) is the matrix's x translation. Logging it and then adding 1 shows whether
        // the next element receives the same matrix: the second draw logs 1, the third 2.
        Drawn().push_back(GetGameObject().GetName() + std::string(" at ") + std::to_string(static_cast<int>(worldMatrix.Get(0, 3))));
        worldMatrix.Get(0, 3) += 1.0f;
    }
    Rectf GetScreenRect(const Rectf&) override { return screenRect; }
    Object& GetElementObject() override { return *this; }

    static std::vector<std::string>& Drawn()
    {
        static std::vector<std::string> drawn;
        return drawn;
    }
    Rectf screenRect;
};
KESTU_REGISTER_NATIVE_CLASS_AS(TestGUIElement, NetworkView);

namespace
{
class GUILayerTest : public GUITest
{
protected:
    void SetUp() override
    {
        GUITest::SetUp();
        TestGUIElement::Drawn().clear();
        if (GetScreenManagerPtr() == nullptr)
            InitScreenManager();
        // Hit tests below depend on this size: pixel x 100 on a screen 100 wide is viewport x 1.
        SetScreenSize(100, 50);
    }
    void TearDown() override
    {
        for (InstanceID id : GetGUIElements())
            RemoveGUIElement(id);
        // Reading the list applies the pending removals. Until then they are only queued, so the
        // loop above walks a list that does not change under it.
        GetGUIElements();
        GUITest::TearDown();
    }

    TestGUIElement& AddElement(const char* name, float z, const Rectf& screenRect = Rectf(0, 0, 0, 0), uint32_t layer = 0)
    {
        GameObject& gameObject = MakeGameObject(name);
        gameObject.SetLayer(layer);
        gameObject.QueryComponent<Transform>()->SetLocalPosition(Vector3f(0, 0, z));
        auto* element = static_cast<TestGUIElement*>(AddComponent(gameObject, TestGUIElement::GetTypeRecordStatic()));
        element->screenRect = screenRect;
        AddGUIElement(element->GetInstanceID());
        return *element;
    }
    GUILayer& AddLayer()
    {
        GameObject& gameObject = MakeGameObject("Camera");
        return *static_cast<GUILayer*>(AddComponent(gameObject, GUILayer::GetTypeRecordStatic()));
    }
};

TEST_F(GUILayerTest, TheRegistryAppliesItsPendingChangesInOrderAndKeepsTheIDsAscending)
{
    // Applied in order, 50 is added, removed and added again, the second 30 is a duplicate that
    // changes nothing, and removing the unknown 90 has no effect. That leaves 30 and 50.
    AddGUIElement(50);
    AddGUIElement(30);
    RemoveGUIElement(50);
    AddGUIElement(50);
    AddGUIElement(30);
    RemoveGUIElement(90);
    const dynamic_array<InstanceID>& elements = GetGUIElements();
    EXPECT_EQ(std::vector<InstanceID>(elements.begin(), elements.end()), (std::vector<InstanceID>{30, 50}));
    RemoveGUIElement(30);
    RemoveGUIElement(50);
    EXPECT_TRUE(GetGUIElements().empty());
}

TEST_F(GUILayerTest, AddingALayerAddsItsCameraAndTheLayerStartsEnabled)
{
    GUILayer& layer = AddLayer();
    EXPECT_TRUE(layer.GetEnabled());
    EXPECT_NE(layer.GetGameObject().QueryComponent<Camera>(), nullptr);
}

TEST_F(GUILayerTest, TheLayerDrawsTheElementsOfItsMaskSmallerZFirstPassingTheMatrixOn)
{
    AddElement("far", 2.0f);
    AddElement("near", -1.0f);
    // Layer 5 is not in the mask of bit 0. The element neither draws nor moves the matrix, so
    // "far" logs 2 and not 3.
    AddElement("hidden", 0.0f, Rectf(0, 0, 0, 0), 5);
    AddElement("middle", 1.0f);
    GUILayer& layer = AddLayer();
    layer.RenderGUILayer(1u << 0, Rectf(0, 0, 100, 50));
    EXPECT_EQ(TestGUIElement::Drawn(), (std::vector<std::string>{"near at 0", "middle at 1", "far at 2"}));
}

TEST_F(GUILayerTest, AHitTestFindsTheElementOfGreatestZUnderThePointAndNothingAtTheViewportsRightEdge)
{
    AddElement("back", 1.0f, Rectf(0, 0, 100, 50));
    TestGUIElement& front = AddElement("front", 3.0f, Rectf(50, 10, 20, 20));
    // It has the greatest z and covers the screen, yet it is on layer 2 and the hit test passes
    // over it.
    AddElement("ignored", 9.0f, Rectf(0, 0, 100, 50), 2);
    TestGUIElement& tieFirst = AddElement("tie first", 3.0f, Rectf(50, 10, 20, 20));
    GUILayer& layer = AddLayer();
    // Both candidates have z 3 and the same rect, and the tie goes to the lower instance ID. The
    // test compares the IDs because it does not rely on the order in which they are handed out.
    EXPECT_EQ(layer.HitTest(Vector2f(60, 20)), front.GetInstanceID() < tieFirst.GetInstanceID() ? static_cast<GUIElement*>(&front)
                                                                                                 : static_cast<GUIElement*>(&tieFirst));
    // The point (10, 40) misses the rects that start at x 50, which leaves the element of z 1.
    GUIElement* back = layer.HitTest(Vector2f(10, 40));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetElementObject().GetName(), std::string("back"));
    EXPECT_EQ(layer.HitTest(Vector2f(100, 20)), nullptr) << "viewport x of exactly 1";
    // 99.9 of 100 is still below 1, so the left edge belongs to the viewport and the right edge
    // does not.
    EXPECT_NE(layer.HitTest(Vector2f(99.9f, 20)), nullptr);
    EXPECT_EQ(layer.HitTest(Vector2f(-0.1f, 20)), nullptr);
}
}
