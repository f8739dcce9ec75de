#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "PlatformLayer/Foundation/AtomicFileWrite.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Two savers of one file at once (two players sharing a preferences file)
// both succeed, and the file always holds one whole save, never a mix or
// nothing, with no temporary left beside it.
TEST(AtomicFileWrite, ConcurrentSaversEachLeaveOneWholeFile)
{
    TemporaryFolder folder;
    const std::string path = folder.Join("Preferences/player.plist");
    const std::string saves[2] = {std::string(64 * 1024, 'a'), std::string(1000, 'b')};
    std::atomic<int> failures{0};
    auto saveRepeatedly = [&](const std::string& bytes) {
        for (int i = 0; i < 200; ++i)
            if (!WriteFileAtomically(path, bytes.data(), bytes.size()))
                ++failures;
    };
    std::thread first(saveRepeatedly, std::cref(saves[0]));
    std::thread second(saveRepeatedly, std::cref(saves[1]));
    first.join();
    second.join();

    EXPECT_EQ(failures.load(), 0);
    const std::string stored = ReadWhole(path);
    EXPECT_TRUE(stored == saves[0] || stored == saves[1]) << stored.size() << " bytes";
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Join("Preferences")))
        ++entries;
    EXPECT_EQ(entries, 1) << "no temporary is left behind";
}
} // namespace
