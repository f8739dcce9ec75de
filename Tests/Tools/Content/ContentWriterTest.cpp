/*
 * Writes the built-in, extra and global manager files that a test needs, registers them for lookup
 * and reads one manager back.
 */
#include "Tests/Tools/Content/ContentWriterTest.h"

#include <filesystem>
#include <string>

#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Misc/BuiltinResourceRows.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Tools/Content/BuiltinExtraWriter.h"
#include "Tools/Content/MeshWriter.h"
#include "Tools/Content/PlayerDataWriter.h"

Object* ContentWriterTest::WriteDataWithManagers(const std::vector<int>& slots, const GamePresentation& presentation)
{
    std::string error;
    std::filesystem::create_directories(FullPath(kDataFolderName));
    // The checks are EXPECT and not ASSERT because a fatal gtest assertion can only stand in a
    // function that returns void; a failed write is reported and the function goes on.
    EXPECT_TRUE(WriteBuiltinResources(FullPath(kBuiltinResourcesFile), error)) << error;
    EXPECT_TRUE(WriteBuiltinExtraResources(FullPath(kBuiltinExtraResourcesPath), error)) << error;
    EXPECT_TRUE(WriteGlobalManagers(FullPath(kGlobalManagersFileName), slots, error, {}, {}, presentation)) << error;
    RegisterBuiltinResourceFiles(m_Folder.Path().c_str());
    // Slot n is stored as object n + 1. With no slots there is nothing to read back and the answer
    // is null.
    return slots.empty() ? nullptr : PPtr<Object>(GetPersistentManager().GetInstanceIDForPath(kGlobalManagersFileName, slots[0] + 1)).Get();
}
