/*
 * Makes a uniquely named folder, removes its whole tree on destruction, and offers small helpers
 * that read and write whole files.
 */
#include "Tests/Support/TemporaryFolder.h"

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
int RemoveOne(const char* path, const struct stat*, int, FTW*)
{
    ::remove(path);
    // Zero keeps nftw walking, so one entry that can't be removed doesn't stop the rest.
    return 0;
}
}

TemporaryFolder::TemporaryFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/kestu-test-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so pattern holds the real path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    m_Path = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    // Depth first, physical: links inside are removed, their targets left alone.
    ::nftw(m_Path.c_str(), &RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
}

// Replaces the contents of an existing file; throws when the file can't be opened.
void TemporaryFolder::WriteFile(const std::string& path, const std::string& contents)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        throw std::runtime_error("cannot write " + path);
    std::fwrite(contents.data(), 1, contents.size(), file);
    std::fclose(file);
}

// A file that can't be opened reads as an empty string, the same as an empty file.
std::string TemporaryFolder::ReadFile(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return std::string();
    std::string contents;
    char buffer[4096];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        contents.append(buffer, count);
    std::fclose(file);
    return contents;
}

void TemporaryFolder::MakeFolder(const std::string& path)
{
    ::mkdir(path.c_str(), 0755);
}
