#include "PlatformLayer/Foundation/AtomicFileWrite.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace
{
bool WriteAll(int descriptor, const char* bytes, size_t size)
{
    while (size > 0)
    {
        const ssize_t written = ::write(descriptor, bytes, size);
        if (written < 0)
            return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}
}

bool WriteFileAtomically(const std::string& path, const void* bytes, size_t size)
{
    const std::filesystem::path target(path);
    std::error_code failure;
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), failure);

    // A temporary of this writer's own: with one shared name, two savers at
    // once (two players, two threads) would write into the same file and one
    // rename would find nothing left to move.
    std::string temporary = path + ".XXXXXX";
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool written = ::fchmod(descriptor, 0644) == 0 && WriteAll(descriptor, static_cast<const char*>(bytes), size) &&
                         ::fsync(descriptor) == 0;
    const bool closed = ::close(descriptor) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
