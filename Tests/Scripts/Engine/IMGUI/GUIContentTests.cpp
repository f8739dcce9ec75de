/*
 * Checks how GUI contents are constructed, reused as temporaries and cleared. The tests create
 * contents through the runtime and read them back mostly through the script getters. The
 * temporaries are shared state: a later request overwrites the object that an earlier caller may
 * still hold.
 */
#include <string>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/IMGUI/GUIContent.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Tests/Scripts/Engine/IMGUI/IMGUIScriptTest.h"

using namespace KestuEngine;

namespace
{
using ScriptGUIContent = IMGUIScriptTest;

GUIContent_t* NewContentObject() { return static_cast<GUIContent_t*>(vurdel::NewObject(vurdel::ClassOf<GUIContent_t>())); }
// The object behind the texture pointer is really a GUIContent. That is enough here because the
// test just compares its address; reading it as a texture would misinterpret its fields.
Texture_t* SomeTexture() { return reinterpret_cast<Texture_t*>(vurdel::NewObject(vurdel::ClassOf<GUIContent_t>())); }

TEST_F(ScriptGUIContent, TheConstructorsFillOrKeepTheFields)
{
    GUIContent_t* plain = NewContentObject();
    GUIContent_ctor(plain);
    EXPECT_EQ(Text(GUIContent_get_text(plain)), "");
    EXPECT_EQ(GUIContent_get_image(plain), nullptr);
    EXPECT_EQ(Text(GUIContent_get_tooltip(plain)), "");

    GUIContent_t* labelled = NewGUIContent(String("Play"));
    EXPECT_EQ(Text(GUIContent_get_text(labelled)), "Play");
    EXPECT_EQ(GUIContent_get_image(labelled), nullptr);
    EXPECT_EQ(Text(GUIContent_get_tooltip(labelled)), "");

    // The full constructor stores its arguments unchanged, nulls included.
    GUIContent_t* nulls = NewContentObject();
    GUIContent_ctorTextImageTooltip(nulls, nullptr, nullptr, nullptr);
    EXPECT_EQ(GUIContent_get_text(nulls), nullptr);
    EXPECT_EQ(GUIContent_get_image(nulls), nullptr);
    EXPECT_EQ(GUIContent_get_tooltip(nulls), nullptr);

    EXPECT_EQ(Text(GUIContent_get_text(GUIContent_get_none())), "");
}

TEST_F(ScriptGUIContent, TemporariesAreReusedAndClearedToEmptyTooltips)
{
    GUIContent_t* first = GUIContent_TempText(String("one"));
    // A tooltip left on the temporary shows whether the next request clears it: the second call
    // returns the same object with the text "two" and an empty tooltip.
    GUIContent_set_tooltip(first, String("stale"));
    GUIContent_t* second = GUIContent_TempText(String("two"));
    EXPECT_EQ(first, second);
    EXPECT_EQ(Text(GUIContent_get_text(second)), "two");
    EXPECT_EQ(Text(GUIContent_get_tooltip(second)), "");

    Texture_t* texture = SomeTexture();
    GUIContent_t* image = GUIContent_TempImage(texture);
    EXPECT_NE(image, second);
    EXPECT_EQ(GUIContent_get_image(image), texture);

    GUIContent_ClearStaticCache();
    EXPECT_EQ(GUIContent_get_text(second), nullptr);
    // After clearing, the text is null but the tooltip is an empty string. The pointer is tested
    // by itself so that the two results stay distinct.
    ASSERT_NE(GUIContent_get_tooltip(second), nullptr);
    EXPECT_EQ(Text(GUIContent_get_tooltip(second)), "");
    EXPECT_EQ(GUIContent_get_image(image), nullptr);
    EXPECT_EQ(Text(GUIContent_get_tooltip(image)), "");
}

TEST_F(ScriptGUIContent, ANullContentRaisesOnFieldAccess)
{
    EXPECT_EQ(CatchScriptingException([] { GUIContent_get_text(nullptr); }).className, "System.NullReferenceException");
}
}
