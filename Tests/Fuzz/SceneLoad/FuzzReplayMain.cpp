// Runs the fuzz entry once over each file named on the command line (a
// folder: each file in it), as libFuzzer replays inputs, for builds without
// libFuzzer. Prints how many inputs ran; a finding ends the process through
// the sanitizers.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace
{
void RunFile(const std::filesystem::path& path, int& count)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++count;
}
}

int main(int argc, char** argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    int count = 0;
    for (int i = 1; i < argc; ++i)
    {
        const std::filesystem::path path(argv[i]);
        if (std::filesystem::is_directory(path))
        {
            for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(path))
            {
                if (entry.is_regular_file())
                    RunFile(entry.path(), count);
            }
        }
        else
        {
            RunFile(path, count);
        }
    }
    std::printf("replayed %d inputs\n", count);
    return 0;
}
