#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "PlatformLayer/Foundation/FileContents.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
bool Opens(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// A file this process cannot open for reading: a file without permissions,
// or (for root, whom permissions do not stop) a write-only kernel setting,
// which refuses every reader. Empty when neither is refused here.
std::string UnreadablePath(const TemporaryFolder& folder)
{
    const std::string locked = folder.Join("locked.txt");
    TemporaryFolder::WriteFile(locked, "secret");
    ::chmod(locked.c_str(), 0);
    if (!Opens(locked))
        return locked;
    const std::string writeOnly = "/proc/sys/vm/compact_memory";
    struct stat status;
    if (::stat(writeOnly.c_str(), &status) == 0 && !Opens(writeOnly))
        return writeOnly;
    return std::string();
}

TEST(FileContents, ARegularFileIsReadWhole)
{
    TemporaryFolder folder;
    std::string bytes(200000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    TemporaryFolder::WriteFile(folder.Join("big.bin"), bytes);
    TemporaryFolder::WriteFile(folder.Join("empty.bin"), "");
    EXPECT_EQ(ReadFileContents(folder.Join("big.bin")), bytes) << "more than one read's worth";
    EXPECT_EQ(ReadFileContents(folder.Join("empty.bin")), std::string());
    // A kernel file reports size 0 and still holds bytes.
    const std::optional<std::string> status = ReadFileContents("/proc/self/status");
    ASSERT_TRUE(status.has_value());
    EXPECT_NE(status->find("Name:"), std::string::npos);
}

TEST(FileContents, WhatCannotBeReadIsRefusedWithItsReason)
{
    TemporaryFolder folder;
    TemporaryFolder::MakeFolder(folder.Join("folder"));
    TemporaryFolder::WriteFile(folder.Join("ten.bin"), "0123456789");
    const std::string unreadable = UnreadablePath(folder);
    struct Case
    {
        const char* what;
        std::string path;
        uint64_t maxBytes;
        bool missing;
        const char* reason;
    };
    const Case cases[] = {
        {"a missing file", folder.Join("absent.txt"), UINT64_MAX, true, "does not exist (No such file or directory)"},
        {"a path through a file", folder.Join("ten.bin/inside"), UINT64_MAX, true, "does not exist (Not a directory)"},
        {"a directory", folder.Join("folder"), UINT64_MAX, false, "is a directory, not a file"},
        {"a device", "/dev/null", UINT64_MAX, false, "is not a regular file"},
        {"an unreadable file", unreadable, UINT64_MAX, false, "cannot be opened (Permission denied)"},
        // The kernel refuses a read of this process's memory at address 0.
        {"a read that fails", "/proc/self/mem", UINT64_MAX, false, "could not be read (Input/output error)"},
        {"a file past the limit", folder.Join("ten.bin"), 9, false, "is larger than any file of its kind"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // (Root on a kernel without the write-only setting: nothing here refuses a reader.)
        if (c.path.empty())
            continue;
        FileReadError error;
        EXPECT_EQ(ReadFileContents(c.path, &error, c.maxBytes), std::nullopt);
        EXPECT_EQ(error.missing, c.missing);
        EXPECT_EQ(error.message, "'" + c.path + "' " + c.reason);
        EXPECT_EQ(ReadFileContents(c.path, nullptr, c.maxBytes), std::nullopt) << "no error record asked for";
    }
    EXPECT_EQ(ReadFileContents(folder.Join("ten.bin"), nullptr, 10), "0123456789") << "the limit itself is allowed";
}
}
