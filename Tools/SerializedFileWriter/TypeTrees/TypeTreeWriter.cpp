/*
 * Appends a type tree to a byte buffer in one of two layouts: flat records followed by a shared
 * string buffer, or nested records with their texts inline. AppendTypeTree picks the layout by
 * file version; the nested one is written depth first from node 0. Output goes after whatever the
 * buffer already holds.
 */
#include "Tools/SerializedFileWriter/TypeTrees/TypeTreeWriter.h"

#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Tools/SerializedFileWriter/TypeTrees/StoredBytes.h"

namespace
{
void AppendNestedNode(std::vector<uint8_t>& bytes, TypeTreeCursor node, int fileVersion, bool swap)
{
    const TypeTreeNode& record = node.GetNode();
    AppendText(bytes, node.Type());
    AppendText(bytes, node.Name());
    AppendValue(bytes, record.m_ByteSize, swap);
    // Only version 2 has this extra 32-bit slot, written as zero, between the size and the index.
    if (fileVersion == 2)
        AppendValue(bytes, int32_t(0), swap);
    if (fileVersion != 3)
        AppendValue(bytes, record.m_Index, swap);
    AppendValue(bytes, int32_t(record.m_IsArray), swap);
    AppendValue(bytes, int32_t(record.m_Version), swap);
    if (fileVersion != 3)
        AppendValue(bytes, record.m_MetaFlags, swap);
    // The count has to precede the children, since nothing else in the nested layout marks where a
    // node's children end. Hence the two walks over the same siblings.
    int32_t children = 0;
    for (TypeTreeCursor child = node.FirstChild(); child.IsValid(); child = child.Next())
        ++children;
    AppendValue(bytes, children, swap);
    for (TypeTreeCursor child = node.FirstChild(); child.IsValid(); child = child.Next())
        AppendNestedNode(bytes, child, fileVersion, swap);
}
}

void AppendBlobTypeTree(std::vector<uint8_t>& bytes, const TypeTree& tree, bool swap)
{
    AppendValue(bytes, static_cast<uint32_t>(tree.GetNodeCount()), swap);
    AppendValue(bytes, static_cast<uint32_t>(tree.GetStringBuffer().size()), swap);
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeNode& node = tree.GetNode(i);
        // Field widths come from the member types: 2 + 1 + 1 + 5 * 4 = 24 bytes, so changing a
        // member's type or this order changes the stored layout.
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
}

void AppendNestedTypeTree(std::vector<uint8_t>& bytes, const TypeTree& tree, int fileVersion, bool swap)
{
    // Cursors only read here.
    AppendNestedNode(bytes, TypeTreeCursor(const_cast<TypeTree*>(&tree), 0), fileVersion, swap);
}

void AppendTypeTree(std::vector<uint8_t>& bytes, const TypeTree& tree, int fileVersion, bool swap)
{
    if (UsesBlobTypeTreeLayout(fileVersion))
        AppendBlobTypeTree(bytes, tree, swap);
    else
        AppendNestedTypeTree(bytes, tree, fileVersion, swap);
}
