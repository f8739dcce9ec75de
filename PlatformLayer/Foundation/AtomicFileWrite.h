#pragma once
#include <cstddef>
#include <string>

// Replaces the file at the path with the bytes: written to a temporary file
// beside it, flushed to the disk, then renamed over the old one, so readers
// and a crash see the old file or the new one, never part of either. Missing
// parent folders are created. False (and the old file untouched) when any
// step fails. Any thread; two writers of one path must not overlap.
bool WriteFileAtomically(const std::string& path, const void* bytes, size_t size);
