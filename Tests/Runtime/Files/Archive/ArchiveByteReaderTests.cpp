#include <gtest/gtest.h>

#include <string>

#include "Runtime/Files/Archive/ArchiveByteReader.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/Memory/MemoryFile.h"
#include "Tests/Runtime/Files/Archive/ArchiveTestSupport.h"

namespace
{
class ArchiveByteReaderTest : public ArchiveTest
{
};

// A string ends at its zero byte, which must lie before the reader's end: a
// zero that follows in the file past the end (the next field, the data
// after a section) does not end it. Strings longer than one chunk read alike.
TEST_F(ArchiveByteReaderTest, AStringEndsAtAZeroByteBeforeTheReadersEnd)
{
    const std::string longText(100, 'x');
    struct Case
    {
        const char* what;
        std::string bytes;
        uint64_t start;
        uint64_t end;
        bool ok;
        std::string text;
        uint64_t after;
    };
    const Case cases[] = {
        {"zero right before the end", std::string("abc\0", 4), 0, 4, true, "abc", 4},
        {"empty string", std::string("\0z", 2), 0, 2, true, "", 1},
        {"zero just past the end", std::string("abc\0", 4), 0, 3, false, "", 0},
        {"zero well past the end", std::string("abcdef\0", 7), 0, 3, false, "", 0},
        {"longer than a chunk", longText + std::string("\0", 1), 0, 101, true, longText, 101},
        {"longer than a chunk, zero just past the end", longText + std::string("\0", 1), 0, 100, false, "", 0},
        {"from inside the bytes", std::string("ab\0cd\0", 6), 3, 6, true, "cd", 6},
        {"at the end", std::string("ab\0", 3), 3, 3, false, "", 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string bytes = c.bytes;
        FileEntry entry = MakeMemoryFileEntry(kMemTempAlloc, kFileModeRead, bytes.data(), bytes.size(), false);
        FileAccessor file;
        ASSERT_TRUE(file.Open(entry, kFileModeRead));
        ArchiveByteReader in(file, c.start, c.end);
        core::string text(kMemString);
        EXPECT_EQ(in.String(text), c.ok);
        EXPECT_EQ(std::string(text.c_str(), text.size()), c.text);
        EXPECT_EQ(in.Position(), c.ok ? c.after : c.start) << "a failed read leaves the position";
        file.Close();
    }
}
}
