// gfxstream-dump <file>: prints the device commands of a saved stream (the
// bytes of a ring or of a recording, from its start) one command a line, in
// the dumper's text. Exits with 1 when the file cannot be read or a command
// in it cannot be decoded; the last line then names the problem.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/threaded/GfxCommandDump.h"

namespace
{
constexpr const char kUsage[] = "usage: gfxstream-dump [--recording] <stream file>\n"
                                "  --recording   payloads were copied inline (a recorded display list)\n"
                                "  --help, -h    print this help and exit\n";
}

int main(int argc, char** argv)
{
    bool recording = false;
    const char* path = nullptr;
    for (int index = 1; index < argc; ++index)
    {
        const std::string argument = argv[index];
        if (argument == "--help" || argument == "-h")
        {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (argument == "--recording")
            recording = true;
        else if (argument.rfind("--", 0) == 0 || path != nullptr)
        {
            std::fprintf(stderr, "gfxstream-dump: unexpected argument %s\n%s", argv[index], kUsage);
            return 2;
        }
        else
            path = argv[index];
    }
    if (path == nullptr)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        std::fprintf(stderr, "gfxstream-dump: cannot open %s\n", path);
        return 1;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() > 0xFFFFFFF0u)
    {
        std::fprintf(stderr, "gfxstream-dump: %s is larger than any stream\n", path);
        return 1;
    }
    ThreadedStreamBuffer stream;
    stream.CreateReadOnly(bytes.data(), static_cast<uint32_t>(bytes.size()));
    GfxStreamReader reader;
    reader.stream = &stream;
    reader.recording = recording;
    std::vector<std::string> lines;
    const bool complete = DumpGfxStream(reader, lines);
    for (const std::string& line : lines)
        std::printf("%s\n", line.c_str());
    return complete ? 0 : 1;
}
