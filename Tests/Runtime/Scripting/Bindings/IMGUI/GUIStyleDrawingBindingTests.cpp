/*
 * Draws a script-made style through the draw bindings and inspects the geometry that the recording
 * device received. Set-up gives the style two backgrounds and a border, then empties the
 * recording, so chunk 0 is the first thing a test draws. Position is judged by the extent of a
 * chunk's vertices, and the choice of background by the texture coordinate at the border, which
 * depends on the texture's width.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Graphics/Textures/Builtin/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/Module/GUIState.h"
#include "Runtime/Scripting/Bindings/IMGUI/GUIStyleBindings.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Tests/Runtime/IMGUI/Module/GUIDrawingTest.h"
#include "Tests/Runtime/Scripting/Bindings/IMGUI/IMGUIBindingTestImage.h"

// Script styles drawn through their internal calls by the GUI's own code on
// the recording device, in display 0's repaint with its base clip.
namespace
{
class GUIStyleDrawingBindings : public GUIDrawingTest
{
protected:
    void SetUp() override
    {
        GUIDrawingTest::SetUp();
        GetIMGUIBindingTestImage();
        LoadGUIShader("Hidden/Internal-GUITextureClip", 1);
        CreateBuiltinTextures();
        CreateGUIStates();
        // The event becomes a repaint before the clips are begun with it.
        state().currentEvent->type = kEventRepaint;
        BeginGUIClips(state().clip, *state().currentEvent);
        // This fixture isn't the one with NewStyle, so it makes the style itself and cleans it up
        // in TearDown.
        m_Style = ScriptingObjectNew(GetIMGUIBindingTestImage().style);
        GUIStyleBindings::Init(m_Style);
        // A bordered background in the normal and the active state, of
        // different widths so their nine-slices' texture coordinates differ.
        GUIStyleState normal, active;
        // With a border of 2, the 8-wide texture puts the inner edge at u = 2/8 = 0.25 and the
        // 16-wide one at 2/16 = 0.125. BorderU tells the backgrounds apart by this.
        normal.m_Background = PPtr<Texture2D>(MakeTexture(8, 8)->GetInstanceID());
        active.m_Background = PPtr<Texture2D>(MakeTexture(16, 8)->GetInstanceID());
        // Indices 0 and 2 are the normal and the active state. The style takes over the values, so
        // these locals may end with SetUp.
        GUIStyleBindings::AssignStyleState(m_Style, 0, &normal);
        GUIStyleBindings::AssignStyleState(m_Style, 2, &active);
        RectOffset border{2, 2, 2, 2};
        GUIStyleBindings::AssignRectOffset(m_Style, 0, &border);
        // Whatever set-up recorded is dropped, so that tests can count chunks from zero.
        m_Device.ClearChunks();
    }
    void TearDown() override
    {
        // Undone in reverse: the style, then the GUI states, then the base fixture's own set-up.
        GUIStyleBindings::Cleanup(m_Style);
        DestroyGUIStates();
        GUIDrawingTest::TearDown();
    }

    GUIState& state() { return GetGUIStateForDisplay(0); }
    void* style() const { return ScriptingObjectGetCachedPtr(m_Style); }
    // The extent of chunk k's quads.
    Rectf Extent(size_t chunk) const
    {
        const std::vector<GUIVertex> vertices = Vertices(chunk);
        // The limits start inside out so that the first vertex replaces all four. A chunk without
        // vertices would keep them and give a negative size.
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        for (const GUIVertex& vertex : vertices)
        {
            left = std::min(left, vertex.x);
            right = std::max(right, vertex.x);
            top = std::min(top, vertex.y);
            bottom = std::max(bottom, vertex.y);
        }
        return Rectf(left, top, right - left, bottom - top);
    }

    // The border's share of the background's width: the smallest u past 0.
    float BorderU(size_t chunk) const
    {
        // The left edge has u = 0 and is skipped, and the right edge can't lower the starting 1,
        // so the inner left column remains. Without one the result is 1.
        float smallest = 1.0f;
        for (const GUIVertex& vertex : Vertices(chunk))
            if (vertex.u > 0.0f)
                smallest = std::min(smallest, vertex.u);
        return smallest;
    }

    ScriptingObjectPtr m_Style = nullptr;
};

TEST_F(GUIStyleDrawingBindings, TheArgumentRecordsRectAndTheStylesFixedWidthPlaceTheBackground)
{
    // Narrower than the rectangle's 40, so the drawn width shows which of the two wins.
    GUIStyleBindings::set_fixedWidth(m_Style, 30.0f);
    const GUIStyleDrawArguments arguments{style(), Rectf(5, 6, 40, 20), 0, 0, 0, 0};
    GUIStyleBindings::Internal_Draw(NewGUIContent(""), &arguments);
    ASSERT_EQ(m_Device.GetChunks().size(), 1u);
    // A nine-slice has four columns and four rows of corners: 4 x 4 = 16 vertices.
    EXPECT_EQ(Vertices(0).size(), 16u) << "the bordered background as a nine-slice";
    // Width 30 comes from the style; the position and the height of 20 come from the rectangle, as
    // no fixed height is set.
    EXPECT_EQ(Extent(0), Rectf(5, 6, 30, 20));
    EXPECT_EQ(Draws(0), 1u);
}

TEST_F(GUIStyleDrawingBindings, AControlThatIsHotUnderTheMouseDrawsActiveAndAnyOtherNormal)
{
    // Inside the rectangle drawn below, so the mouse is over both controls and only the control ID
    // separates them.
    state().currentEvent->mousePosition = Vector2f(10, 10);
    state().global->hotControl = 4;
    const Rectf rect(0, 0, 40, 20);
    // ID 4 is the hot control and ID 5 isn't, though rectangle, style and content are the same.
    GUIStyleBindings::INTERNAL_CALL_Internal_Draw2(style(), &rect, NewGUIContent(""), 4, false);
    GUIStyleBindings::INTERNAL_CALL_Internal_Draw2(style(), &rect, NewGUIContent(""), 5, false);
    ASSERT_EQ(m_Device.GetChunks().size(), 2u);
    EXPECT_FLOAT_EQ(BorderU(0), 2.0f / 16.0f) << "the active background";
    EXPECT_FLOAT_EQ(BorderU(1), 2.0f / 8.0f) << "the normal background";
}

TEST_F(GUIStyleDrawingBindings, ANullContentDrawsTheBackgroundAndWarns)
{
    const GUIStyleDrawArguments arguments{style(), Rectf(0, 0, 20, 20), 0, 0, 0, 0};
    log.Clear();
    GUIStyleBindings::Internal_Draw(nullptr, &arguments);
    // The warning doesn't end the draw: the background still arrives.
    EXPECT_EQ(m_Device.GetChunks().size(), 1u);
    EXPECT_EQ(log.CountContaining("GUIContent is null. Use GUIContent.none."), 1u);
}
} // namespace
