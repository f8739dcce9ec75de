/*
 * Writes the metadata compiled into the program to a file in the given folder and checks it by
 * starting the vurdel runtime on it. The steps run strictly in order: arguments, bytes in memory,
 * partial file, rename, trial load. The first failure ends the run through Fail, which prints one
 * line and supplies the exit status.
 */
#include "Tools/VurdelMetadata/VurdelMetadataTool.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelMetadataFile.h"

namespace
{
int Fail(const std::string& message)
{
    std::fprintf(stderr, "vurdel-metadata: %s\n", message.c_str());
    return 1;
}

// A failed close counts as a failed write, because buffered bytes may reach the file only then.
bool WriteWhole(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}
}

int VurdelMetadataToolMain(int argc, char** argv)
{
    std::string folder;
    for (int i = 1; i < argc; ++i)
    {
        // An --out without a folder after it fails this test and is reported as an unknown
        // argument.
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            folder = argv[++i];
        else
            return Fail(std::string("unknown argument ") + argv[i] + "; usage: --out <folder>");
    }
    if (folder.empty())
        return Fail("usage: --out <folder>");

    std::vector<uint8_t> bytes;
    std::string error;
    if (!vurdel::WriteCompiledInMetadata(bytes, error))
        return Fail(error);

    std::error_code failure;
    const std::filesystem::path directory(folder);
    std::filesystem::create_directories(directory, failure);
    const std::filesystem::path target = directory / vurdel::kMetadataFileName;
    const std::filesystem::path partial = directory / (std::string(vurdel::kMetadataFileName) + ".partial");
    // Written beside and renamed, so a build that stops halfway leaves no
    // truncated file behind for the runtime to refuse.
    if (failure || !WriteWhole(partial, bytes))
        return Fail("cannot write " + partial.string());
    // Both names are in the same folder, and the rename replaces a file left there by an earlier
    // run.
    std::filesystem::rename(partial, target, failure);
    if (failure)
        return Fail("cannot rename " + partial.string() + ": " + failure.message());

    // Load it back as the player would.
    vurdel_set_data_dir(directory.c_str());
    if (vurdel_init("Vurdel Metadata Tool") != 1)
    {
        // A file that does not load is deleted, so that a later step cannot pick it up.
        std::filesystem::remove(target, failure);
        return Fail("the written file does not load: " + vurdel::GetMetadataError());
    }
    vurdel_shutdown();
    return 0;
}
