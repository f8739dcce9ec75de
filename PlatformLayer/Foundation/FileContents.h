#pragma once
#include <cstdint>
#include <optional>
#include <string>

// Why a whole-file read gave nothing.
struct FileReadError
{
    // Nothing is at the path: for many callers an absent file is no fault.
    bool missing = false;
    // The reason alone, e.g. "is a directory, not a file".
    std::string reason;
    // The path quoted, then the reason: "'x' is a directory, not a file".
    std::string message;
};

// The whole regular file at `path`. A missing path, a directory or other
// non-regular file, a file that cannot be opened, a read that fails and a
// file longer than `maxBytes` give none, with `error` (when given) saying
// which. Never throws. Any thread.
std::optional<std::string> ReadFileContents(const std::string& path, FileReadError* error = nullptr, uint64_t maxBytes = UINT64_MAX);
