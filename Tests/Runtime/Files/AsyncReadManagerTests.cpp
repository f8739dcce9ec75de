/*
 * Queues reads on the global asynchronous read manager and checks the bytes, the final status and
 * which files stay open between reads. The fixture creates the manager after the file system and
 * destroys it first. ReadQueued issues one request and waits for it, while Replace swaps a file on
 * disk so that the bytes read back reveal whether a cached handle or a fresh open served them.
 */
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Files/AsyncReadManager.h"
#include "Tests/Runtime/Files/FileSystemFixture.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
class AsyncReads : public FileSystemFixture
{
protected:
    void SetUp() override
    {
        FileSystemFixture::SetUp();
        CreateAsyncReadManager();
    }
    void TearDown() override
    {
        DestroyAsyncReadManager();
        FileSystemFixture::TearDown();
    }

    // Reads size bytes at offset through a queued request.
    std::string ReadQueued(const std::string& path, uint64_t offset, uint64_t size, int32_t* status = nullptr)
    {
        // The request writes into this local string and command, so the wait below must finish
        // before either goes out of scope.
        std::string bytes(size, '\0');
        AsyncReadCommand command;
        command.path = core::string(path.c_str());
        command.buffer = bytes.data();
        command.size = size;
        command.offset = offset;
        GetAsyncReadManager().Request(command);
        GetAsyncReadManager().WaitForRequest(command);
        if (status != nullptr)
            *status = command.status;
        return bytes;
    }

    // Replaces a file by a new one at the same path: an already open handle
    // keeps reading the old one, a fresh open sees the new contents.
    void Replace(const std::string& name, const std::string& contents)
    {
        ::unlink(PathOf(name).c_str());
        Write(name, contents);
    }
};

TEST_F(AsyncReads, WaitingOnACommandThatIsNotQueuedReturnsAtOnce)
{
    AsyncReadCommand idle;
    // Nothing will ever complete this command, so a wait that didn't check for the idle state
    // would hang here.
    GetAsyncReadManager().WaitForRequest(idle);
    EXPECT_EQ(idle.status, AsyncReadCommand::kIdle);
}

TEST_F(AsyncReads, QueuedAndSynchronousReadsFillTheCallersBuffer)
{
    Write("data.bin", "0123456789abcdef");
    int32_t status = -1;
    EXPECT_EQ(ReadQueued(PathOf("data.bin"), 4, 6, &status), "456789");
    EXPECT_EQ(status, AsyncReadCommand::kCompleted);

    char buffer[4] = {};
    AsyncReadCommand command;
    command.path = core::string(PathOf("data.bin").c_str());
    command.buffer = buffer;
    command.size = 4;
    // 12 + 4 = 16 is exactly the file's length, so the read touches the end without running short.
    command.offset = 12;
    GetAsyncReadManager().SyncRead(command);
    EXPECT_EQ(command.status, AsyncReadCommand::kCompleted);
    EXPECT_EQ(std::string(buffer, 4), "cdef");
}

TEST_F(AsyncReads, ShortAndMissingReadsFail)
{
    Write("small.bin", std::string(50, 'x'));
    int32_t status = -1;
    // Just 10 of the 100 bytes exist past offset 40. A partial read counts as failed, unlike a
    // direct handler read that may return fewer bytes.
    ReadQueued(PathOf("small.bin"), 40, 100, &status);
    EXPECT_EQ(status, AsyncReadCommand::kFailed);

    CapturedLog log;
    ReadQueued(PathOf("missing.bin"), 0, 4, &status);
    EXPECT_EQ(status, AsyncReadCommand::kFailed);
    EXPECT_EQ(log.CountContaining("Could not open file " + PathOf("missing.bin") + " for read"), 1u);
}

TEST_F(AsyncReads, ElevenFilesReopenTheLeastRecentlyUsed)
{
    for (int i = 0; i < 11; ++i)
        Write("file" + std::to_string(i), "old" + std::to_string(i));
    // Reading in this order fills the ten slots and leaves file0 as the least recently used.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(ReadQueued(PathOf("file" + std::to_string(i)), 0, 4), "old" + std::to_string(i));

    // All ten are open: a replaced file still reads through its cached handle.
    Replace("file1", "new1");
    // This read also makes file1 the most recently used, so file0 stays the oldest and file2 comes
    // next.
    EXPECT_EQ(ReadQueued(PathOf("file1"), 0, 4), "old1");

    // The eleventh takes the slot of the least recently used (file0) ...
    ReadQueued(PathOf("file10"), 0, 5);
    Replace("file0", "new0");
    // ... so file0 opens again and sees its new contents, while file1 stays cached.
    EXPECT_EQ(ReadQueued(PathOf("file0"), 0, 4), "new0");
    // Reopening file0 needed a slot as well and took the one of file2, the oldest by then, so
    // file1 kept its old handle.
    EXPECT_EQ(ReadQueued(PathOf("file1"), 0, 4), "old1");

    // Closing the cached handle is what lets a changed file be noticed; the next read opens the
    // path again.
    GetAsyncReadManager().CloseCachedFile(PathOf("file1").c_str());
    EXPECT_EQ(ReadQueued(PathOf("file1"), 0, 4), "new1");
}

TEST_F(AsyncReads, DestroyingTheManagerPerformsWhatIsQueued)
{
    Write("queued.bin", std::string(4096, 'q'));
    std::vector<std::string> buffers(24, std::string(16, '\0'));
    // Both vectors get their full size before the first request and don't grow, because queued
    // commands and buffers must stay at their addresses. The last read covers bytes 368 to 383 of
    // 4096, so none runs short.
    std::vector<AsyncReadCommand> commands(buffers.size());
    for (size_t i = 0; i < commands.size(); ++i)
    {
        commands[i].path = core::string(PathOf("queued.bin").c_str());
        commands[i].buffer = buffers[i].data();
        commands[i].size = 16;
        commands[i].offset = i * 16;
        GetAsyncReadManager().Request(commands[i]);
    }
    // No request is waited for, so the checks below hold only if destruction finishes the queue
    // first.
    DestroyAsyncReadManager();
    for (size_t i = 0; i < commands.size(); ++i)
    {
        EXPECT_EQ(commands[i].status, AsyncReadCommand::kCompleted);
        EXPECT_EQ(buffers[i], std::string(16, 'q'));
    }
    // TearDown destroys the manager again, so it needs one to exist.
    CreateAsyncReadManager();
}
}
