#pragma once
#include <cstdint>
#include <vector>

class TypeTree;

// The two layouts in which serialized files store type trees, in the file's
// byte order (swap for the other one). Which one a file version uses is
// UsesBlobTypeTreeLayout's answer.

// Node count, string buffer size, the 24-byte nodes, the string buffer.
void AppendBlobTypeTree(std::vector<uint8_t>& bytes, const TypeTree& tree, bool swap);
// The root and, recursively, its children: texts inline, per node the fields
// of the given file version.
void AppendNestedTypeTree(std::vector<uint8_t>& bytes, const TypeTree& tree, int fileVersion, bool swap);
// The layout of the file version.
void AppendTypeTree(std::vector<uint8_t>& bytes, const TypeTree& tree, int fileVersion, bool swap);

inline std::vector<uint8_t> BlobTypeTreeBytes(const TypeTree& tree, bool swap = false)
{
    std::vector<uint8_t> bytes;
    AppendBlobTypeTree(bytes, tree, swap);
    return bytes;
}

inline std::vector<uint8_t> NestedTypeTreeBytes(const TypeTree& tree, int fileVersion, bool swap = false)
{
    std::vector<uint8_t> bytes;
    AppendNestedTypeTree(bytes, tree, fileVersion, swap);
    return bytes;
}
