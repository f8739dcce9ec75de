// The player on its data packed into the player-data archive.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Player/PlayerFileNames.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/SharedContent.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// The run's lines without those that differ between any two runs (addresses,
// thread identifiers, timings and the summary's, which names the output folder too) or between
// data sources (the archive's own notice).
std::string ComparableOutput(const std::string& output, const std::string& bundle)
{
    std::istringstream lines(output);
    std::string kept;
    for (std::string line; std::getline(lines, line);)
    {
        // rfind with position 0 matches only at the start of the line, while find matches the text
        // anywhere in it. The summary needs both its prefix and " frames in ", so other lines the
        // player starts with "kestu-player: " are still compared.
        if (line.find("registered vurdel modules") != std::string::npos || line.rfind("UnloadTime:", 0) == 0 ||
            line.rfind("  Thread -> id: ", 0) == 0 ||
            line.find("Player data archive not found at") != std::string::npos ||
            (line.rfind("kestu-player: ", 0) == 0 && line.find(" frames in ") != std::string::npos))
            continue;
        // Each run has its own bundle folder, so its path becomes a fixed word: with bundle
        // "/tmp/a", "/tmp/a/x" reads "<bundle>/x". The search restarts at the line's beginning
        // after each replacement and ends once the path is gone, so the path must not be empty.
        for (size_t at = line.find(bundle); at != std::string::npos; at = line.find(bundle))
            line.replace(at, bundle.size(), "<bundle>");
        kept += line + "\n";
    }
    return kept;
}

// Maps each file's path below the folder to its bytes, so two folders compare equal whatever order
// the directory iterator visits them in.
std::map<std::string, std::string> FilesIn(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    {
        // The log is written into the same folder as the frames but differs between runs; its text
        // is compared through ComparableOutput instead.
        if (!entry.is_regular_file() || entry.path().filename() == "player.log")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[std::filesystem::relative(entry.path(), folder).generic_string()] = bytes.str();
    }
    return files;
}
}

TEST(PlayerArchive, ThePlayerRunsTheSameFramesFromThePackedData)
{
    TemporaryFolder loose, packed, looseOutput, packedOutput;
    const ChildProcessResult writeLoose = WriteSharedContent(KESTU_CONTENT_BINARY, {"--first-level", "placeholder"}, loose.Path(), loose.Join("content.log"));
    ASSERT_EQ(writeLoose.status, 0) << writeLoose.output;
    const ChildProcessResult writePacked =
        WriteSharedContent(KESTU_CONTENT_BINARY, {"--archive", "--first-level", "placeholder"}, packed.Path(), packed.Join("content.log"));
    ASSERT_EQ(writePacked.status, 0) << writePacked.output;

    const std::string data = packed.Join(kDataFolderName);
    ASSERT_TRUE(std::filesystem::is_regular_file(data + "/" + kPlayerDataArchiveName));
    // With loose copies beside the archive, the second run could pass without reading the archive
    // at all.
    for (const char* loosened : {kGlobalManagersFileName, kGlobalManagerAssetsFileName, kFirstSceneName})
        EXPECT_FALSE(std::filesystem::exists(data + "/" + loosened)) << loosened;

    const ChildProcessResult fromFiles = RunChildProcess(
        {KESTU_PLAYER_BINARY, "--bundle", loose.Path(), "--frames", "60", "--output", looseOutput.Path()}, looseOutput.Join("player.log"));
    const ChildProcessResult fromArchive = RunChildProcess(
        {KESTU_PLAYER_BINARY, "--bundle", packed.Path(), "--frames", "60", "--output", packedOutput.Path()}, packedOutput.Join("player.log"));
    ASSERT_EQ(fromFiles.status, 0) << fromFiles.output;
    ASSERT_EQ(fromArchive.status, 0) << fromArchive.output;
    // Checked on the raw output, because ComparableOutput drops this notice and the comparison
    // below would not show it.
    EXPECT_EQ(fromArchive.output.find("Player data archive not found"), std::string::npos) << fromArchive.output;
    EXPECT_EQ(fromArchive.output.find("Failed to install Player data archive"), std::string::npos) << fromArchive.output;
    EXPECT_EQ(ComparableOutput(fromArchive.output, packed.Path()), ComparableOutput(fromFiles.output, loose.Path()));
    // A missing, extra or renamed file fails this as much as a differing byte does.
    EXPECT_EQ(FilesIn(packedOutput.Path()), FilesIn(looseOutput.Path()));
}
