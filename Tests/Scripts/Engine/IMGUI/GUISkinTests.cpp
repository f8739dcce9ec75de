/*
 * Checks style lookup in a skin, the skin's settings, and which skin is current. Lookups go
 * through a cache that ignores case in names and holds both built-in and custom styles, where a
 * custom style hides a built-in one of the same name. The cache is built when a lookup, an
 * enumeration or a setter needs it. The current skin is static state, so the fixture releases it
 * after a test.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Scripts/Engine/IMGUI/GUISkin.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Tests/Scripts/Engine/IMGUI/IMGUIScriptTest.h"
#include "Tests/Support/CapturedLog.h"

using namespace KestuEngine;

namespace
{
// Skins here are alive by a non-null engine address alone: lookups only
// test it against null, and no case reaches the engine object itself.
int g_LiveSkinStandIn;

class ScriptGUISkin : public IMGUIScriptTest
{
protected:
    void TearDown() override
    {
        // The current skin would otherwise carry over into the next test. It is dropped while the
        // base fixture is still set up.
        GUISkin_ReleaseStatics();
        IMGUIScriptTest::TearDown();
    }

    static GUISkin_t* NewSkin(bool alive = true)
    {
        auto* skin = static_cast<GUISkin_t*>(vurdel::NewObject(vurdel::ClassOf<GUISkin_t>()));
        // This sets the field defaults and leaves the style cache null, so a test can choose
        // between enabling the skin and letting a lookup build the cache. Without a native pointer
        // the skin counts as destroyed.
        GUISkin_InitFields(skin);
        skin->m_NativePtr = alive ? &g_LiveSkinStandIn : nullptr;
        return skin;
    }
    static GUIStyle_t* NamedStyle(const char* name)
    {
        GUIStyle_t* style = NewGUIStyle();
        GUIStyle_set_name(style, String(name));
        return style;
    }
    static VurdelArray* Styles(std::vector<GUIStyle_t*> styles)
    {
        VurdelArray* array = vurdel::NewArray(vurdel::ClassOf<GUIStyle_t>(), static_cast<intptr_t>(styles.size()));
        for (size_t i = 0; i < styles.size(); ++i)
            vurdel::ArraySetReference(array, static_cast<intptr_t>(i), styles[i]);
        return array;
    }
    static GUIStyle& Native(GUIStyle_t* style) { return *static_cast<GUIStyle*>(style->m_NativeStyle); }
};

TEST_F(ScriptGUISkin, ANewSkinHasOneEmptyCustomSlotAndDefaultSettings)
{
    GUISkin_t* skin = NewSkin();
    ASSERT_NE(skin->m_CustomStyles, nullptr);
    EXPECT_EQ(vurdel_array_length(skin->m_CustomStyles), 1u);
    EXPECT_EQ(vurdel::ArrayAt<GUIStyle_t*>(skin->m_CustomStyles, 0), nullptr);
    EXPECT_EQ(skin->m_StyleCache, nullptr);
    GUISettings_t* settings = GUISkin_get_settings(skin);
    EXPECT_TRUE(settings->m_Switch1 && settings->m_Switch2);
    const Color_t cursor = GUISettings_get_cursorColor(settings);
    const Color_t selection = GUISettings_get_selectionColor(settings);
    EXPECT_EQ((std::vector<float>{cursor.r, cursor.g, cursor.b, cursor.a}), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ((std::vector<float>{selection.r, selection.g, selection.b, selection.a}), (std::vector<float>{0.5f, 0.5f, 1, 1}));
}

TEST_F(ScriptGUISkin, TheFlashSpeedFallsBackToThePlatformsWhenNegativeOrNotANumber)
{
    GUISettings_t* settings = GUISkin_get_settings(NewSkin());
    const float platform = CallInternalCall<float>("KestuEngine.GUISettings::Internal_GetCursorFlashSpeed()");
    // Negative and NaN values fall back to the platform's speed, but 0 is a real setting and is
    // returned as stored.
    const struct
    {
        float stored, read;
    } cases[] = {{-1.0f, platform}, {std::nanf(""), platform}, {0.0f, 0.0f}, {0.75f, 0.75f}};
    for (const auto& c : cases)
    {
        settings->m_CursorFlashSpeed = c.stored;
        EXPECT_EQ(GUISettings_get_cursorFlashSpeed(settings), c.read) << c.stored;
    }
}

TEST_F(ScriptGUISkin, BuiltInKeysAreFoundInAnyCaseAndNameTheirSlots)
{
    GUISkin_t* skin = NewSkin();
    GUISkin_OnEnable(skin);
    // Slots are numbered from 1, so the last one is kGUISkinSlotCount itself. The native name of
    // the style in a slot is the key under which it must be found.
    for (int32_t slot = 1; slot <= kGUISkinSlotCount; ++slot)
    {
        GUIStyle_t* style = GUISkin_GetSlot(skin, slot);
        ASSERT_NE(style, nullptr) << slot;
        const std::string key = Native(style).m_Name.c_str();
        std::string upper = key;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(GUISkin_FindStyle(skin, String(key.c_str())), style) << key;
        EXPECT_EQ(GUISkin_FindStyle(skin, String(upper.c_str())), style) << upper;
    }
    EXPECT_EQ(GUISkin_FindStyle(skin, String("no such style")), nullptr);
}

TEST_F(ScriptGUISkin, CustomStylesHideBuiltInKeysTheLaterWinsAndNullsAreSkipped)
{
    GUISkin_t* skin = NewSkin();
    GUISkin_OnEnable(skin);
    // Fetched before the custom styles are set, because afterwards the name leads to the custom
    // button.
    GUIStyle_t* builtInButton = GUISkin_FindStyle(skin, String("button"));
    GUIStyle_t* button = NamedStyle("BUTTON");
    GUIStyle_t* first = NamedStyle("Panel");
    GUIStyle_t* second = NamedStyle("panel");
    // "Panel" and "panel" differ just in case and so compete for one key, which the later entry
    // gets. The custom button takes over the lookup of its name, but slot 2 keeps the built-in
    // style.
    GUISkin_set_customStyles(skin, Styles({nullptr, button, first, nullptr, second}));
    EXPECT_EQ(GUISkin_FindStyle(skin, String("Button")), button);
    EXPECT_EQ(GUISkin_GetSlot(skin, 2), builtInButton);
    EXPECT_EQ(GUISkin_FindStyle(skin, String("PANEL")), second);
}

TEST_F(ScriptGUISkin, TheErrorStyleIsRedAndStretchesInHeight)
{
    GUISkin_t* skin = NewSkin();
    GUISkin_OnEnable(skin);
    GUIStyle& error = Native(GUISkin_get_errorStyle());
    EXPECT_TRUE(error.m_StretchHeight);
    EXPECT_EQ(error.m_Normal.m_TextColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
}

TEST_F(ScriptGUISkin, ASkinWithoutCustomStylesSaysSoAndStillBuildsItsCache)
{
    GUISkin_t* skin = NewSkin();
    CapturedLog log;
    GUISkin_set_customStyles(skin, nullptr);
    // Counting before the lookup shows that the setter itself logs the message.
    EXPECT_EQ(log.CountContaining("no custom styles"), 1u);
    EXPECT_NE(GUISkin_FindStyle(skin, String("label")), nullptr);
}

TEST_F(ScriptGUISkin, ADestroyedSkinFindsNothingAndSaysSo)
{
    GUISkin_t* skin = NewSkin(false);
    CapturedLog log;
    EXPECT_EQ(GUISkin_FindStyle(skin, String("box")), nullptr);
    EXPECT_EQ(log.CountContaining("destroyed GUISkin"), 1u);
    // The lookup gives up without building a cache for the destroyed skin.
    EXPECT_EQ(skin->m_StyleCache, nullptr);
}

TEST_F(ScriptGUISkin, ANullNameRaisesTheArgumentNullException)
{
    GUISkin_t* skin = NewSkin();
    EXPECT_EQ(CatchScriptingException([skin] { GUISkin_FindStyle(skin, nullptr); }).className, "System.ArgumentNullException");
}

TEST_F(ScriptGUISkin, MakingASkinCurrentIsWhatTheFontSetterAsks)
{
    GUISkin_t* current = NewSkin();
    GUISkin_t* other = NewSkin();
    GUISkin_MakeCurrent(current);
    EXPECT_EQ(GUISkin_get_current(), current);
    // Setting a font on a skin that is not current builds that skin's own cache and leaves the
    // current skin alone.
    GUISkin_set_font(other, nullptr);
    EXPECT_EQ(GUISkin_get_current(), current);
    EXPECT_NE(other->m_StyleCache, nullptr);
    GUISkin_ReleaseStatics();
    EXPECT_EQ(GUISkin_get_current(), nullptr);
}

TEST_F(ScriptGUISkin, EnumeratingASkinVisitsEachStyleOncePerName)
{
    GUISkin_t* skin = NewSkin();
    GUIStyle_t* panel = NamedStyle("panel");
    GUIStyle_t* box = NamedStyle("box");
    // The field is written directly, past the setter, so no cache exists yet when the enumerator
    // is requested.
    skin->m_CustomStyles = Styles({panel, box});
    VurdelObject* enumerator = GUISkin_GetEnumerator(skin);
    ASSERT_NE(enumerator, nullptr);
    const VurdelMethod* moveNext = LibraryMethod(vurdel_object_get_class(enumerator), "MoveNext", 0);
    const VurdelMethod* current = LibraryMethod(vurdel_object_get_class(enumerator), "get_Current", 0);
    std::vector<VurdelObject*> seen;
    // MoveNext returns a boxed bool, which has to be unboxed; get_Current returns a style object,
    // which is used as it is.
    while (*static_cast<const bool*>(VurdelBoxedValue(vurdel::Invoke(moveNext, enumerator, nullptr))))
        seen.push_back(vurdel::Invoke(current, enumerator, nullptr));
    // Twenty built-in names, one of them taken over by the custom "box", and "panel".
    EXPECT_EQ(seen.size(), static_cast<size_t>(kGUISkinSlotCount + 1));
    EXPECT_EQ(std::count(seen.begin(), seen.end(), box), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), panel), 1);
    // Slot 1 holds the built-in style that the custom "box" hides, so the walk must not reach it.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), GUISkin_GetSlot(skin, 1)), 0);
}
}
