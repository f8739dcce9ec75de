#include "PlatformLayer/Foundation/FileContents.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Plain descriptors rather than a stream: the standard library's file
// buffer throws from inside an iterator read when the read itself fails
// (a directory, a device error), and no caller expects an exception.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_Fd(fd) {}
    ~Descriptor()
    {
        if (m_Fd >= 0)
            ::close(m_Fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_Fd; }

private:
    int m_Fd;
};

std::nullopt_t Fail(FileReadError* error, const std::string& path, const char* what, int number = 0)
{
    if (error != nullptr)
    {
        error->missing = number == ENOENT || number == ENOTDIR;
        error->reason = what;
        if (number != 0)
            error->reason += std::string(" (") + std::strerror(number) + ")";
        error->message = "'" + path + "' " + error->reason;
    }
    return std::nullopt;
}
}

std::optional<std::string> ReadFileContents(const std::string& path, FileReadError* error, uint64_t maxBytes)
{
    if (path.empty())
        return Fail(error, path, "names no file", ENOENT);
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0)
    {
        const int number = errno;
        return Fail(error, path, number == ENOENT || number == ENOTDIR ? "does not exist" : "cannot be opened", number);
    }
    struct stat status;
    if (::fstat(file.get(), &status) != 0)
        return Fail(error, path, "cannot be examined", errno);
    if (S_ISDIR(status.st_mode))
        return Fail(error, path, "is a directory, not a file");
    if (!S_ISREG(status.st_mode))
        return Fail(error, path, "is not a regular file");
    if (static_cast<uint64_t>(status.st_size) > maxBytes)
        return Fail(error, path, "is larger than any file of its kind");

    // The size is a hint only: a file may grow or shrink while it is read,
    // and some report 0 and still hold bytes.
    std::string contents;
    contents.reserve(static_cast<size_t>(status.st_size));
    char buffer[64 * 1024];
    while (true)
    {
        const ssize_t got = ::read(file.get(), buffer, sizeof(buffer));
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            return Fail(error, path, "could not be read", errno);
        }
        if (got == 0)
            break;
        if (static_cast<uint64_t>(got) > maxBytes - contents.size())
            return Fail(error, path, "is larger than any file of its kind");
        contents.append(buffer, static_cast<size_t>(got));
    }
    return contents;
}
