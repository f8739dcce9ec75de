/*
 * Writes manager files, loads them as the player does at start-up, and checks which manager lands
 * in which slot and what text a failed load returns. Loading has two stages: the first brings the
 * managers needed before graphics start, the second takes an assets file with the preload data and
 * a mask of the slots to fill. The cases follow one order: write the files, empty the manager
 * slots, load, then look at the slots. Files come from the content builder, or from a helper that
 * puts chosen classes at chosen slots to make a file wrong on purpose.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Objects/TextAsset.h"
#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/SceneManager/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Scripting/Behaviours/VurdelScript.h"
#include "Runtime/Scripting/Manager/VurdelManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Time/TimeManager.h"
#include "Tests/Runtime/Player/PlayerStartupTest.h"
#include "Tests/Support/CapturedLog.h"
#include "Tools/Content/PlayerDataWriter.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// Has to match the loader's text to the letter, line breaks included. For BuildSettings and slot
// 10 it begins "Failed to load BuildSettings (internal index #10)."
std::string FailureText(const char* className, int slot)
{
    return std::string("Failed to load ") + className + " (internal index #" + std::to_string(slot) +
           ").\r\nMost likely data file is corrupted, or built with mismatching\r\neditor and platform support versions.";
}

// One object per entry, of the class given, at local identifier slot + 1.
void WriteObjectsAtSlots(const std::string& path, const std::vector<std::pair<int, const TypeRecord*>>& entries)
{
    SerializedFileWriter writer;
    std::vector<Object*> made;
    for (const auto& [slot, type] : entries)
    {
        Object* object = Object::CreateFromType(type, kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
        object->Reset();
        // Build settings without the engine version end the process when read.
        if (BuildSettings* settings = dynamic_cast<BuildSettings*>(object))
            settings->m_Version = KESTU_VERSION;
        // Kept so that the objects are destroyed only after the file is written, as the writer was
        // handed references to them.
        made.push_back(object);
        writer.AddObject(slot + 1, *object);
    }
    ASSERT_TRUE(writer.WriteFile(path));
    for (Object* object : made)
        Object::DestroyObjectImmediately(object);
}

std::vector<int> DefaultSlotsWithout(int missing)
{
    std::vector<int> slots = DefaultGlobalManagerSlots();
    // The other slots keep their order, and a slot that is not in the list changes nothing.
    std::erase(slots, missing);
    return slots;
}

class GlobalManagerLoading : public PlayerStartupTest
{
};

TEST_F(GlobalManagerLoading, StartupManagersFillTheirSlotsInOrder)
{
    std::string error;
    ASSERT_TRUE(WriteGlobalManagers(DataPath(kGlobalManagersFileName), DefaultGlobalManagerSlots(), error)) << error;
    // With the slots emptied, a manager found below has to come from the load.
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        SetGameManager(slot, nullptr);

    EXPECT_EQ(LoadGlobalManagersForStartup(kGlobalManagersFileName), "");
    // The cast gives null for an empty slot as well as for a manager of another class, so one
    // check covers both.
    EXPECT_NE(dynamic_cast<PlayerSettings*>(GetGameManager(kManagerSlotPlayerSettings)), nullptr);
    EXPECT_NE(dynamic_cast<InputManager*>(GetGameManager(kManagerSlotInputManager)), nullptr);
    EXPECT_NE(dynamic_cast<BuildSettings*>(GetGameManager(kManagerSlotBuildSettings)), nullptr);
    EXPECT_NE(dynamic_cast<GraphicsSettings*>(GetGameManager(kManagerSlotGraphicsSettings)), nullptr);
    EXPECT_NE(dynamic_cast<QualitySettings*>(GetGameManager(kManagerSlotQualitySettings)), nullptr);
    EXPECT_NE(dynamic_cast<RuntimeInitializeOnLoadManager*>(GetGameManager(kManagerSlotRuntimeInitializeOnLoadManager)), nullptr);
    // The other managers wait for the graphics start-up.
    EXPECT_EQ(GetGameManager(kManagerSlotTimeManager), nullptr);
    EXPECT_EQ(GetGameManager(kManagerSlotTagManager), nullptr);
    ASSERT_NE(GetBuildSettingsPtr(), nullptr);
    ASSERT_EQ(GetBuildSettingsPtr()->scenes.size(), 2u) << "the menu and the game";
}

TEST_F(GlobalManagerLoading, AMissingOrWrongManagerFailsWithItsSlot)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, const TypeRecord*>> stored;  // empty: the builder's file without `missingSlot`
        // Read only when no stored objects are given; the cases that list their own objects put -1
        // here.
        int missingSlot;
        const char* expectedClass;
        int expectedSlot;
        bool keptInSlot;  // the object that failed stays in the slot
    };
    // The stored lists reach only as far as the slot under test, because the first failure is the
    // one reported. The quality settings case also lacks the runtime-initialize manager, yet slot
    // 11 is the one named. There the time manager stays in the slot, being a game manager of the
    // wrong class, while a text asset is no game manager and leaves its slot empty.
    const Case cases[] = {
        {"build settings left out", {}, kManagerSlotBuildSettings, "BuildSettings", 10, false},
        {"graphics settings left out", {}, kManagerSlotGraphicsSettings, "GraphicsSettings", 6, false},
        {"no managers at all",
         {{kManagerSlotTimeManager, &NativeType::TimeManager}},
         -1,
         "PlayerSettings",
         0,
         false},
        {"a time manager where the quality settings belong",
         {{0, &NativeType::PlayerSettings},
          {1, &NativeType::InputManager},
          {10, &NativeType::BuildSettings},
          {6, &NativeType::GraphicsSettings},
          {11, &NativeType::TimeManager}},
         -1,
         "QualitySettings",
         11,
         true},
        {"a text asset where the input manager belongs",
         {{0, &NativeType::PlayerSettings}, {1, &NativeType::TextAsset}},
         -1,
         "InputManager",
         1,
         false},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A file of its own per case: the persistent manager keeps what it opened.
        const std::string name = "globalgamemanagers" + std::to_string(index++);
        if (c.stored.empty())
        {
            std::string error;
            ASSERT_TRUE(WriteGlobalManagers(DataPath(name.c_str()), DefaultSlotsWithout(c.missingSlot), error)) << error;
        }
        else
            WriteObjectsAtSlots(DataPath(name.c_str()), c.stored);
        // Without this, managers loaded by the previous case would still be in their slots and
        // could hide a failure to fill them.
        for (int slot = 0; slot < kManagerSlotCount; ++slot)
            SetGameManager(slot, nullptr);

        CapturedLog log;
        EXPECT_EQ(LoadGlobalManagersForStartup(name.c_str()), FailureText(c.expectedClass, c.expectedSlot));
        GameManager* inSlot = GetGameManager(c.expectedSlot);
        if (c.keptInSlot)
            EXPECT_NE(inSlot, nullptr);
        else
            EXPECT_EQ(inSlot, nullptr);
    }
}

// Covers the second loading stage, which reads the managers file together with an assets file.
// Each case writes its own assets file, since that is where the cases differ.
class ManagerAssetLoading : public PlayerStartupTest
{
protected:
    void WriteManagers()
    {
        std::string error;
        ASSERT_TRUE(WriteGlobalManagers(DataPath(kGlobalManagersFileName), DefaultGlobalManagerSlots(), error)) << error;
        for (int slot = 0; slot < kManagerSlotCount; ++slot)
            SetGameManager(slot, nullptr);
    }
};

TEST_F(ManagerAssetLoading, PreloadDataBringsItsAssetsAndEveryManagerOfTheMask)
{
    WriteManagers();
    std::string error;
    ASSERT_TRUE(WriteGlobalManagerAssets(DataPath(kGlobalManagerAssetsFileName), error)) << error;

    EXPECT_EQ(LoadGlobalManagersAndPreloadData(kGlobalManagersFileName, kGlobalManagerAssetsFileName, kAllGlobalManagerSlots), "");
    // The builder's own slot list drives the check, so a manager added to the default set is
    // covered without a change here.
    for (int slot : DefaultGlobalManagerSlots())
        EXPECT_NE(GetGameManager(slot), nullptr) << GetManagerSlotClassName(slot);
    EXPECT_NE(dynamic_cast<TimeManager*>(GetGameManager(kManagerSlotTimeManager)), nullptr);

    // The text asset belongs to no manager slot, so it is looked up by type. Finding exactly one,
    // with the expected text, shows that the preload data brought it in.
    dynamic_array<Object*> texts(kMemTempAlloc);
    Object::FindObjectsOfType(&NativeType::TextAsset, texts);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(static_cast<TextAsset*>(texts[0])->GetScriptText(), "Made with Kestu");
}

TEST_F(ManagerAssetLoading, TheScriptingManagerListsTheScriptAssetsOfTheAssetsFile)
{
    // Script assets as the content builder makes them for linked classes.
    std::vector<VurdelScript*> scripts;
    for (const char* name : {"Mover", "Spawner"})
    {
        VurdelScript* script = NewAwakeTestObject<VurdelScript>();
        script->SetName(name);
        script->m_ClassName = name;
        script->m_Namespace = "Game";
        script->m_AssemblyName = "Assembly - Game.dll";
        scripts.push_back(script);
    }
    std::string error;
    // Both writers get the same script list: the scripting manager in the first file refers to
    // script assets stored in the second, so the two have to agree.
    ASSERT_TRUE(WriteGlobalManagers(DataPath(kGlobalManagersFileName), DefaultGlobalManagerSlots(), error, scripts)) << error;
    ASSERT_TRUE(WriteGlobalManagerAssets(DataPath(kGlobalManagerAssetsFileName), error, scripts)) << error;
    // The originals go before the load, so the scripts found afterwards can only be the ones read
    // from the assets file.
    for (VurdelScript* script : scripts)
        Object::DestroyObjectImmediately(script);
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        SetGameManager(slot, nullptr);

    CapturedLog log;
    EXPECT_EQ(LoadGlobalManagersAndPreloadData(kGlobalManagersFileName, kGlobalManagerAssetsFileName, kAllGlobalManagerSlots), "");
    const ScriptingManager* manager = GetScriptingManagerPtr();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->m_Scripts.size(), 2u);
    std::vector<std::string> names;
    for (InstanceID id : manager->m_Scripts)
    {
        // The manager holds instance IDs, not pointers; each has to resolve to a loaded script.
        const VurdelScript* script = PPtr<VurdelScript>(id).Get();
        ASSERT_NE(script, nullptr);
        EXPECT_EQ(script->m_Namespace, "Game");
        EXPECT_EQ(script->m_AssemblyName, "Assembly - Game.dll");
        names.push_back(script->m_ClassName.c_str());
    }
    // Sorted because the case checks which scripts are listed, not their order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Mover", "Spawner"}));
}

TEST_F(ManagerAssetLoading, SlotsOutsideTheMaskStayAsTheyWere)
{
    WriteManagers();
    std::string error;
    ASSERT_TRUE(WriteGlobalManagerAssets(DataPath(kGlobalManagerAssetsFileName), error)) << error;

    // The mask has one bit for each slot, so slot 11 would be 1u << 11, or 2048. Only the time
    // manager's bit is set here.
    EXPECT_EQ(LoadGlobalManagersAndPreloadData(kGlobalManagersFileName, kGlobalManagerAssetsFileName, 1u << kManagerSlotTimeManager), "");
    EXPECT_NE(GetGameManager(kManagerSlotTimeManager), nullptr);
    // The managers file holds these two as well, but their bits are clear, so the slots stay
    // empty.
    EXPECT_EQ(GetGameManager(kManagerSlotPlayerSettings), nullptr);
    EXPECT_EQ(GetGameManager(kManagerSlotTagManager), nullptr);
}

TEST_F(ManagerAssetLoading, WithoutPreloadDataStartupFails)
{
    WriteManagers();
    // An assets file whose first object is something else, and no file at all.
    WriteObjectsAtSlots(DataPath("wrong.assets"), {{static_cast<int>(kPreloadDataLocalIdentifier) - 1, &NativeType::TextAsset}});
    CapturedLog log;
    // The managers file is complete in both passes, so the failure comes from the assets file
    // alone. An object of the wrong class and a file that does not exist give the same message.
    for (const char* assets : {"wrong.assets", "missing.assets"})
    {
        EXPECT_EQ(LoadGlobalManagersAndPreloadData(kGlobalManagersFileName, assets, kAllGlobalManagerSlots),
                  "PreloadData is missing. It should always be there.")
            << assets;
    }
}
}
