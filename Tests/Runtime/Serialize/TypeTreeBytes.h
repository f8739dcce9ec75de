#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Tools/SerializedFileWriter/TypeTrees/StoredBytes.h"
#include "Tools/SerializedFileWriter/TypeTrees/TypeTreeWriter.h"

// Type trees as the tests spell and compare them; their stored forms come
// from the type-tree writer the file writer uses.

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
