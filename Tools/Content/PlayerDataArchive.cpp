/*
 * Collects the loose files under a data folder, packs them into one compressed archive there, and
 * deletes them. The steps run strictly in that order, and a failure in listing, reading or writing
 * returns before any loose file is removed. Paths are kept relative to the folder with forward
 * slashes, so they do not depend on where it lies.
 */
#include "Tools/Content/PlayerDataArchive.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "Runtime/Player/PlayerFileNames.h"
#include "Tools/ArchiveWriter/ArchiveWriter.h"

bool PackPlayerDataArchive(const std::string& dataFolder, std::string& error)
{
    namespace fs = std::filesystem;
    const fs::path root(dataFolder);
    std::vector<std::string> paths;
    std::error_code failure;
    for (fs::recursive_directory_iterator it(root, failure), end; !failure && it != end; it.increment(failure))
    {
        const std::string relative = fs::relative(it->path(), root).generic_string();
        if (relative == kManagedFolderName)
        {
            // Has to come before the iterator advances, or it would descend into the folder.
            it.disable_recursion_pending();
            continue;
        }
        // An archive from an earlier run is left out, so it is not packed into its successor.
        if (it->is_regular_file() && relative != kPlayerDataArchiveName)
            paths.push_back(relative);
    }
    if (failure)
    {
        error = "cannot list " + dataFolder + ": " + failure.message();
        return false;
    }
    // Sorted, so the same data gives the same archive.
    std::sort(paths.begin(), paths.end());

    ArchiveWriterSettings settings;
    settings.blockCompression = kCompressionLz4;
    settings.blockSize = 128 * 1024;
    ArchiveWriter writer(settings);
    for (const std::string& path : paths)
    {
        std::ifstream in(root / path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // This tests the input stream, so an empty file passes: copying no characters marks only
        // the output stream as failed.
        if (!in)
        {
            error = "cannot read " + (root / path).string();
            return false;
        }
        writer.AddFile(path, bytes.str());
    }
    const std::string archivePath = (root / kPlayerDataArchiveName).string();
    if (!writer.WriteFile(archivePath))
    {
        error = "cannot write " + archivePath;
        return false;
    }
    for (const std::string& path : paths)
        fs::remove(root / path, failure);
    return true;
}
