/*
 * Turns stored type trees back into TypeTree objects, from one of two layouts chosen by file
 * version. ReadTypeTree sends blob trees to ReadBlob, which copies the node array and string
 * buffer whole, and nested ones to a recursion that starts at the tree's existing root and appends
 * children as it meets them. Both check the bytes left before taking any and swap numbers when
 * asked, and a complete read ends with ValidateTypeTree.
 */
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/CommonStrings.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Runtime/Serialize/TypeTree/TypeTreeValidation.h"

namespace
{
const char kInvalidHeaderMessage[] = "Fatal error while reading file. Header is invalid!";

// Every number and text of a stored tree must lie before the end of its block.
template <bool kSwap, class T>
bool ReadValue(const uint8_t*& position, const uint8_t* end, T& value)
{
    // Comparing the bytes left avoids forming a pointer beyond end. The position must not already
    // be past end, or the difference would wrap to a huge size. On failure the position stays
    // where it was.
    if (static_cast<size_t>(end - position) < sizeof(T))
        return false;
    std::memcpy(&value, position, sizeof(T));
    position += sizeof(T);
    if constexpr (kSwap)
        SwapEndianBytes(value);
    return true;
}

// A zero-terminated text; false when the end comes before its zero byte.
bool ReadText(const uint8_t*& position, const uint8_t* end, const char*& text)
{
    const void* terminator = std::memchr(position, 0, static_cast<size_t>(end - position));
    if (terminator == nullptr)
        return false;
    // The text is not copied: it points into the input, which must outlive its use.
    text = reinterpret_cast<const char*>(position);
    position = static_cast<const uint8_t*>(terminator) + 1;
    return true;
}

int32_t CommonOffset(const char* text)
{
    for (uint32_t offset : kCommonStringOffsets)
    {
        if (std::strcmp(kCommonStringBlock + offset, text) == 0)
            return static_cast<int32_t>(offset | kTypeTreeCommonStringBit);
    }
    return -1;
}

void SwapNode(TypeTreeNode& node)
{
    SwapEndianBytes(node.m_Version);
    SwapEndianBytes(node.m_TypeOffset);
    SwapEndianBytes(node.m_NameOffset);
    SwapEndianBytes(node.m_ByteSize);
    SwapEndianBytes(node.m_Index);
    SwapEndianBytes(node.m_MetaFlags);
}
}

bool TypeTree::ReadBlob(TypeTree& tree, const uint8_t*& position, const uint8_t* end, bool swap)
{
    const uint8_t* cursor = position;
    uint32_t nodeCount = 0;
    uint32_t stringSize = 0;
    const bool counted = swap ? ReadValue<true>(cursor, end, nodeCount) && ReadValue<true>(cursor, end, stringSize)
                              : ReadValue<false>(cursor, end, nodeCount) && ReadValue<false>(cursor, end, stringSize);
    if (!counted)
        return false;
    // Computed in 64 bits so that large counts cannot wrap. 3 nodes and 10 string bytes need 3 *
    // 24 + 10 = 82 bytes; the test comes before the tree is resized for them.
    const uint64_t needed = uint64_t(nodeCount) * kTypeTreeNodeSize + stringSize;
    if (needed > static_cast<uint64_t>(end - cursor))
        return false;

    tree.m_Nodes.resize_uninitialized(nodeCount, true);
    if (nodeCount != 0)
        std::memcpy(tree.m_Nodes.data(), cursor, size_t(nodeCount) * kTypeTreeNodeSize);
    cursor += size_t(nodeCount) * kTypeTreeNodeSize;
    tree.m_Strings.assign(reinterpret_cast<const char*>(cursor), reinterpret_cast<const char*>(cursor) + stringSize);
    cursor += stringSize;
    tree.m_ByteOffsets.clear();
    if (swap)
    {
        for (TypeTreeNode& node : tree.m_Nodes)
            SwapNode(node);
    }
    // Validation needs native byte order, so it follows the swap. The caller's position moves only
    // after it passes, though the tree has been overwritten by then.
    if (!ValidateTypeTree(tree))
        return false;
    position = cursor;
    return true;
}

template <bool kSwap>
bool TypeTree::ReadLegacyNodeImpl(TypeTree& tree, TypeTreeCursor node, const uint8_t*& position, const uint8_t* end, int fileVersion)
{
    const char* type = nullptr;
    const char* name = nullptr;
    int32_t byteSize = 0;
    int32_t index = -1;
    int32_t isArray = 0;
    int32_t version = 0;
    uint32_t metaFlags = 0;
    uint32_t childCount = 0;
    bool complete = ReadText(position, end, type) && ReadText(position, end, name) && ReadValue<kSwap>(position, end, byteSize);
    // The numbers after the two texts depend on the version: version 2 has an extra one that is
    // read and dropped, version 3 lacks index and meta flags, which keep -1 and 0. That makes 28
    // bytes for version 2, 16 for version 3 and 24 otherwise.
    if (complete && fileVersion == 2)
    {
        int32_t reserved;
        complete = ReadValue<kSwap>(position, end, reserved);
    }
    if (complete && fileVersion != 3)
        complete = ReadValue<kSwap>(position, end, index);
    complete = complete && ReadValue<kSwap>(position, end, isArray) && ReadValue<kSwap>(position, end, version);
    if (complete && fileVersion != 3)
        complete = ReadValue<kSwap>(position, end, metaFlags);
    complete = complete && ReadValue<kSwap>(position, end, childCount);
    // The depth limit bounds the recursion and the child limit bounds the loop below. A node at
    // the depth limit is refused even when it has no children.
    if (!complete || childCount > kTypeTreeMaxNestedChildren || node.GetNode().m_Depth >= kTypeTreeMaxNestedDepth)
    {
        ErrorString(kInvalidHeaderMessage);
        return false;
    }

    node.SetType(type);
    // Old files spell the 32-bit integers by width; the current names are "int" and "unsigned int".
    static const int32_t kSInt32 = CommonOffset("SInt32");
    static const int32_t kUInt32 = CommonOffset("UInt32");
    // Interning a text can grow the string buffer but not the node array, so this reference holds
    // until the first AddChild.
    TypeTreeNode& record = node.GetNode();
    if (record.m_TypeOffset == kSInt32)
        record.m_TypeOffset = CommonOffset("int");
    else if (record.m_TypeOffset == kUInt32)
        record.m_TypeOffset = CommonOffset("unsigned int");
    node.SetName(name);
    record.m_ByteSize = byteSize;
    record.m_Index = index;
    record.m_IsArray = static_cast<uint8_t>(isArray & 0xFF);
    record.m_Version = static_cast<int16_t>(version);
    record.m_MetaFlags = metaFlags;

    // AddChild may move the node array, so record is not touched from here on; node stores an
    // index and still finds its entry. Recursing before the next child is added keeps the array
    // depth-first.
    for (uint32_t i = 0; i < childCount; ++i)
    {
        TypeTreeCursor child = tree.AddChild(node);
        if (!ReadLegacyNodeImpl<kSwap>(tree, child, position, end, fileVersion))
            return false;
    }
    return true;
}

bool TypeTree::ReadLegacyNode(TypeTree& tree, TypeTreeCursor node, const uint8_t*& position, const uint8_t* end, int fileVersion)
{
    return ReadLegacyNodeImpl<false>(tree, node, position, end, fileVersion);
}

bool TypeTree::ReadLegacyNodeSwapped(TypeTree& tree, TypeTreeCursor node, const uint8_t*& position, const uint8_t* end, int fileVersion)
{
    return ReadLegacyNodeImpl<true>(tree, node, position, end, fileVersion);
}

bool UsesBlobTypeTreeLayout(int fileVersion)
{
    return fileVersion == 10 || fileVersion >= 12;
}

bool ReadTypeTree(TypeTree& tree, const uint8_t*& position, const uint8_t* end, int fileVersion, bool swap)
{
    if (UsesBlobTypeTreeLayout(fileVersion))
        return TypeTree::ReadBlob(tree, position, end, swap);
    // The nested readers fill a node that already exists, so the tree must come in with its
    // constructor's root and no children.
    const bool read = swap ? TypeTree::ReadLegacyNodeSwapped(tree, tree.Root(), position, end, fileVersion)
                           : TypeTree::ReadLegacyNode(tree, tree.Root(), position, end, fileVersion);
    return read && ValidateTypeTree(tree);
}
