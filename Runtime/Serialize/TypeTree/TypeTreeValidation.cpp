/*
 * Decides whether a stored type tree can be walked by depth and by string offset without leaving
 * its arrays. ValidateTypeTree checks the node count and string buffer, then makes one pass over
 * the nodes and a second over the arrays among them; the second relies on depths and offsets the
 * first has accepted. The first failure is reported through Refuse and ends the check.
 */
#include "Runtime/Serialize/TypeTree/TypeTreeValidation.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/CommonStrings.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Serialize/TransferFlags.h"

namespace
{
bool Refuse(const char* reason, size_t nodeIndex)
{
    ErrorString(Format("Fatal error while reading file. Type tree is invalid: %s (node %zu)", reason, nodeIndex));
    return false;
}

bool IsTextStart(const dynamic_array<char>& buffer, int32_t offset)
{
    // With "ab" and "c" stored, offsets 0 and 3 pass; 1 lies inside a text and 2 is the zero byte
    // that ends one, so both are refused.
    const uint32_t bits = static_cast<uint32_t>(offset);
    if ((bits & kTypeTreeCommonStringBit) != 0)
        return GetCommonStringAtOffset(bits & ~kTypeTreeCommonStringBit) != nullptr;
    // The buffer ends with a zero byte (checked once), so every text in it is terminated.
    return bits < buffer.size() && (bits == 0 || buffer[bits - 1] == '\0');
}

const char* NodeName(const TypeTree& tree, size_t index)
{
    return tree.GetString(tree.GetNode(index).m_NameOffset);
}

// The index after the subtree of node i.
size_t SubtreeEnd(const TypeTree& tree, size_t i)
{
    const uint8_t depth = tree.GetNode(i).m_Depth;
    size_t next = i + 1;
    while (next < tree.GetNodeCount() && tree.GetNode(next).m_Depth > depth)
        ++next;
    return next;
}

bool ValidateArrayNode(const TypeTree& tree, size_t i)
{
    // Take an array at index 4 with "size" at 5, "data" at 6 and a child of data at 7: end is 8,
    // dataNode is 6, and the subtree of 6 also ends at 8, so there are exactly two children.
    const size_t end = SubtreeEnd(tree, i);
    const size_t sizeNode = i + 1;
    if (sizeNode >= end)
        return Refuse("an array has no \"size\" child", i);
    const size_t dataNode = SubtreeEnd(tree, sizeNode);
    if (dataNode >= end)
        return Refuse("an array has no \"data\" child", i);
    if (SubtreeEnd(tree, dataNode) != end)
        return Refuse("an array has more than two children", i);
    const TypeTreeNode& size = tree.GetNode(sizeNode);
    // The last test makes sure "size" has no children of its own: the data node must follow it
    // directly.
    if (std::strcmp(NodeName(tree, sizeNode), "size") != 0 || size.m_ByteSize != 4 ||
        (size.m_MetaFlags & kMetaFlagAnyChildAlignsBytes) != 0 || sizeNode + 1 != dataNode)
        return Refuse("an array's first child is not its 4-byte \"size\"", i);
    if (std::strcmp(NodeName(tree, dataNode), "data") != 0)
        return Refuse("an array's second child is not its \"data\"", i);
    return true;
}
}

bool ValidateTypeTree(const TypeTree& tree)
{
    const size_t count = tree.GetNodeCount();
    if (count == 0)
        return Refuse("no root node", 0);
    const dynamic_array<char>& buffer = tree.GetStringBuffer();
    if (!buffer.empty() && buffer[buffer.size() - 1] != '\0')
        return Refuse("the string buffer does not end with a zero byte", 0);

    for (size_t i = 0; i < count; ++i)
    {
        const TypeTreeNode& node = tree.GetNode(i);
        // Depths may rise by one step at a time and fall freely, but only node 0 has depth 0: 0,
        // 1, 2, 1 passes, 0, 2 does not.
        if (i == 0 ? node.m_Depth != 0 : (node.m_Depth == 0 || node.m_Depth > tree.GetNode(i - 1).m_Depth + 1))
            return Refuse("the nodes are not in depth order", i);
        if (!IsTextStart(buffer, node.m_TypeOffset) || !IsTextStart(buffer, node.m_NameOffset))
            return Refuse("a string offset names no text", i);
        // -1 passes, as it marks a variable size.
        if (node.m_ByteSize < -1)
            return Refuse("a byte size is negative", i);
        // Only a node with children can hold one that pads; read on, the flag
        // would have the reader skip nothing for the field and misplace the rest.
        const bool hasChildren = i + 1 < count && tree.GetNode(i + 1).m_Depth > node.m_Depth;
        if ((node.m_MetaFlags & kMetaFlagAnyChildAlignsBytes) != 0 && !hasChildren)
            return Refuse("a field without children says a child pads", i);
    }
    for (size_t i = 0; i < count; ++i)
    {
        if (tree.GetNode(i).m_IsArray != 0 && !ValidateArrayNode(tree, i))
            return false;
    }
    return true;
}
