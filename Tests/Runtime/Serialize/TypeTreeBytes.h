#pragma once
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

// Stored forms of type trees, written the way a file holds them.

template <class T>
void AppendValue(std::vector<uint8_t>& bytes, T value, bool swap)
{
    if (swap)
        SwapEndianBytes(value);
    const size_t at = bytes.size();
    bytes.resize(at + sizeof(T));
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}

inline void AppendText(std::vector<uint8_t>& bytes, const char* text)
{
    bytes.insert(bytes.end(), text, text + std::strlen(text) + 1);
}

// Node count, string size, the nodes, the string buffer.
inline std::vector<uint8_t> BlobBytes(const TypeTree& tree, bool swap = false)
{
    std::vector<uint8_t> bytes;
    AppendValue(bytes, static_cast<uint32_t>(tree.GetNodeCount()), swap);
    AppendValue(bytes, static_cast<uint32_t>(tree.GetStringBuffer().size()), swap);
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeNode& node = tree.GetNode(i);
        AppendValue(bytes, node.m_Version, swap);
        bytes.push_back(node.m_Depth);
        bytes.push_back(node.m_IsArray);
        AppendValue(bytes, node.m_TypeOffset, swap);
        AppendValue(bytes, node.m_NameOffset, swap);
        AppendValue(bytes, node.m_ByteSize, swap);
        AppendValue(bytes, node.m_Index, swap);
        AppendValue(bytes, node.m_MetaFlags, swap);
    }
    const dynamic_array<char>& strings = tree.GetStringBuffer();
    bytes.insert(bytes.end(), strings.begin(), strings.end());
    return bytes;
}

// The nested layout of the node and its children, for the given file version.
inline void AppendNestedNode(std::vector<uint8_t>& bytes, TypeTreeCursor node, int version, bool swap)
{
    const TypeTreeNode& record = node.GetNode();
    AppendText(bytes, node.Type());
    AppendText(bytes, node.Name());
    AppendValue(bytes, record.m_ByteSize, swap);
    if (version == 2)
        AppendValue(bytes, int32_t(0), swap);
    if (version != 3)
        AppendValue(bytes, record.m_Index, swap);
    AppendValue(bytes, int32_t(record.m_IsArray), swap);
    AppendValue(bytes, int32_t(record.m_Version), swap);
    if (version != 3)
        AppendValue(bytes, record.m_MetaFlags, swap);
    int32_t children = 0;
    for (TypeTreeCursor child = node.FirstChild(); child.IsValid(); child = child.Next())
        ++children;
    AppendValue(bytes, children, swap);
    for (TypeTreeCursor child = node.FirstChild(); child.IsValid(); child = child.Next())
        AppendNestedNode(bytes, child, version, swap);
}

inline std::vector<uint8_t> NestedBytes(TypeTree& tree, int version, bool swap = false)
{
    std::vector<uint8_t> bytes;
    AppendNestedNode(bytes, tree.Root(), version, swap);
    return bytes;
}

// One node as the tests spell it.
struct NodeDescription
{
    int depth;
    std::string type;
    std::string name;
    int32_t byteSize;
    int32_t index;
    uint32_t metaFlags;
    int isArray;
    int version;

    bool operator==(const NodeDescription&) const = default;
};

inline std::vector<NodeDescription> Describe(TypeTree& tree)
{
    std::vector<NodeDescription> nodes;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeCursor cursor(&tree, static_cast<uint32_t>(i));
        const TypeTreeNode& node = cursor.GetNode();
        nodes.push_back({node.m_Depth, cursor.Type(), cursor.Name(), node.m_ByteSize, node.m_Index, node.m_MetaFlags, node.m_IsArray,
                         node.m_Version});
    }
    return nodes;
}

inline std::ostream& operator<<(std::ostream& out, const NodeDescription& n)
{
    return out << "{" << n.depth << ", \"" << n.type << "\", \"" << n.name << "\", " << n.byteSize << ", " << n.index << ", 0x"
               << std::hex << n.metaFlags << std::dec << ", " << n.isArray << ", " << n.version << "}";
}
