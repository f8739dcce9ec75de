#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/Module/GUIBuiltinSkin.h"
#include "Runtime/IMGUI/Module/IMGUIModule.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/BuiltinResourceRows.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Scripts/Engine/IMGUI/GUIStyle.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Tests/Scripts/Game/Support/GameScriptsTest.h"
#include "Tools/Content/LinkedBehaviours.h"
#include "Tools/Content/PlayerDataWriter.h"

using namespace KestuEngine;

namespace
{
constexpr int64_t kSkinRow = 11000;
constexpr int64_t kFirstSkinTextureRow = 11001;
constexpr int64_t kLastSkinTextureRow = 11026;

class BuiltinSkinContent : public GameScriptsTest
{
protected:
    void TearDown() override
    {
        GetBuiltinResourceManager().DestroyAllResources();
        StopIMGUIModule();
        // The skin's enabling made the error style, which a static keeps
        // for the process: its record goes now rather than never.
        if (GUIStyle_t*& errorStyle = StaticsOf<GUISkin_t>().s_ErrorStyle)
        {
            vurdel::Invoke(LibraryMethod(vurdel::ClassOf<GUIStyle_t>(), "Cleanup", 0), errorStyle, nullptr);
            errorStyle = nullptr;
        }
        GameScriptsTest::TearDown();
    }
};

// Written by the builder and read back as the player reads it: the skin at
// its row is the GUI's default skin, a GUISkin whose styles draw with the
// 26 textures of the skin's rows.
TEST_F(BuiltinSkinContent, TheDefaultSkinIsTheBuiltinGameSkinWithItsTexturesResolved)
{
    std::string error;
    // Where the built-in resource manager looks for its file.
    std::filesystem::create_directories(FullPath("Library"));
    ASSERT_TRUE(WriteBuiltinResourcesWithScripts(FullPath(kBuiltinResourceFileName), error)) << error;
    // Read as the player reads it: with the GUI module, whose style class
    // the script fields' transfer knows.
    StartIMGUIModule();
    LoadLinkedScriptImages();
    GetBuiltinResourceManager().InitializeResources();
    Object* skin = GetBuiltinGUISkin();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin, PPtr<Object>(GetPersistentManager().GetInstanceIDForPath(kBuiltinResourceFileName, kSkinRow)).Get());
    ASSERT_EQ(skin->GetTypeRecord(), &NativeType::VurdelBehaviour);
    VurdelObject* instance = static_cast<VurdelBehaviour*>(skin)->GetInstance();
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(instance->klass, vurdel::ClassOf<GUISkin_t>());
    auto* managed = static_cast<GUISkin_t*>(instance);
    std::set<InstanceID> textures;
    GUIStyle_t** slots = &managed->m_StyleSlot1;
    for (int32_t i = 0; i < kGUISkinStyleSlotCount; ++i)
    {
        ASSERT_NE(slots[i], nullptr) << i;
        const GUIStyle& style = *static_cast<const GUIStyle*>(slots[i]->m_NativeStyle);
        for (const GUIStyleState* state : {&style.m_Normal, &style.m_Hover, &style.m_Active, &style.m_Focused, &style.m_OnNormal, &style.m_OnHover,
                                           &style.m_OnActive, &style.m_OnFocused})
        {
            if (state->m_Background.GetInstanceID() == kInstanceIDNone)
                continue;
            Texture2D* texture = state->m_Background.Get();
            ASSERT_NE(texture, nullptr) << "slot " << i + 1;
            EXPECT_EQ(texture->GetDataWidth(), 12);
            textures.insert(texture->GetInstanceID());
        }
    }
    EXPECT_EQ(textures.size(), 26u);
    for (int64_t row = kFirstSkinTextureRow; row <= kLastSkinTextureRow; ++row)
        EXPECT_EQ(textures.count(GetPersistentManager().GetInstanceIDForPath(kBuiltinResourceFileName, row)), 1u) << row;
    const GUIStyle& push = *static_cast<const GUIStyle*>(managed->m_StyleSlot2->m_NativeStyle);
    EXPECT_STREQ(push.m_Normal.m_Background->GetName(), "button.png");
    EXPECT_STREQ(push.m_OnHover.m_Background->GetName(), "button on hover.png");
    // Once read, each style made its eight state wrappers through its
    // after-read method (their backgrounds as far as loaded by then).
    for (GUIStyleState_t* state : {managed->m_StyleSlot2->m_Normal, managed->m_StyleSlot2->m_Hover, managed->m_StyleSlot2->m_Active,
                                   managed->m_StyleSlot2->m_Focused, managed->m_StyleSlot2->m_OnNormal, managed->m_StyleSlot2->m_OnHover,
                                   managed->m_StyleSlot2->m_OnActive, managed->m_StyleSlot2->m_OnFocused})
    {
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->m_SourceStyle, managed->m_StyleSlot2);
    }
}
}
