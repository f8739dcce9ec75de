/*
 * Writes encoded streams to files in a temporary folder, runs the dump program on them as a child
 * process, and checks its exit status and output. Status 0 means success, 1 a stream that could
 * not be read, and 2 a refused argument.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Runtime/GfxDevice/threaded/GfxCommandEncoders.h"
#include "Tests/Runtime/GfxDevice/threaded/GfxStreamTestSupport.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/TemporaryFolder.h"

// gfxstream-dump on saved streams: the dumper's lines on standard output,
// and a failing status with the reason for a stream it cannot read whole.

namespace
{
// Binary mode keeps bytes that look like newlines unchanged. The file is closed on return, so the
// child process finds it complete.
void Save(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
}

TEST(GfxStreamDumpTool, PrintsOneCommandALineAndFailsOnWhatItCannotRead)
{
    TemporaryFolder folder;
    TestStream test;
    GfxEncode::Clear(test.writer, GfxClearRecord{1, 0, 0, 0, 1, 1, 0});
    // The low half holds texture 5 and the high half length 3, which gives 3 * 4294967296 + 5 =
    // 12884901893 in the dump. The length counts the terminator, so "ab" prints as 616200.
    GfxEncode::SetTextureName(test.writer, 5ull | (3ull << 32), "ab");
    std::vector<uint8_t> bytes = WrittenBytes(test.stream);
    Save(folder.Join("whole.bin"), bytes);
    const ChildProcessResult whole = RunChildProcess({KESTU_GFXSTREAM_DUMP_BINARY, folder.Join("whole.bin")}, folder.Join("whole.txt"));
    EXPECT_EQ(whole.status, 0);
    EXPECT_EQ(whole.output, "10003 Clear clear={clearFlags=1 r=0 g=0 b=0 a=1 depth=1 stencil=0}\n"
                            "10181 SetTextureName textureAndLength=12884901893 name=3:616200\n");

    // Losing four bytes leaves the Clear whole and makes the stream end inside SetTextureName.
    bytes.resize(bytes.size() - 4);
    Save(folder.Join("cut.bin"), bytes);
    const ChildProcessResult cut = RunChildProcess({KESTU_GFXSTREAM_DUMP_BINARY, folder.Join("cut.bin")}, folder.Join("cut.txt"));
    EXPECT_EQ(cut.status, 1);
    EXPECT_NE(cut.output.find("error: the stream ends inside a command\n"), std::string::npos) << cut.output;

    // No file of this name was saved.
    const ChildProcessResult missing = RunChildProcess({KESTU_GFXSTREAM_DUMP_BINARY, folder.Join("none.bin")}, folder.Join("none.txt"));
    EXPECT_EQ(missing.status, 1);
}

TEST(GfxStreamDumpTool, HelpIsPrintedAndAnUnknownOptionRefused)
{
    const TemporaryFolder folder;
    const ChildProcessResult help = RunChildProcess({KESTU_GFXSTREAM_DUMP_BINARY, "--help"}, folder.Join("help.txt"));
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output.rfind("usage: gfxstream-dump [--recording] <stream file>\n", 0), 0u) << help.output;
    // An option must match in full: --record is only the beginning of --recording.
    const ChildProcessResult unknown = RunChildProcess({KESTU_GFXSTREAM_DUMP_BINARY, "--record", folder.Join("x.bin")}, folder.Join("unknown.txt"));
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.output.rfind("gfxstream-dump: unexpected argument --record\n", 0), 0u) << unknown.output;
}
