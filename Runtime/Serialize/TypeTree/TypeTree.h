#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Strings/CommonStrings.h"
#include "Runtime/Serialize/SerializeLimits.h"

class TypeTree;
struct TypeTreeReadPlan;

// One field of a serialized layout. The same 24 bytes in memory and in files.
struct TypeTreeNode
{
    int16_t m_Version;     // 1 unless the class sets another
    uint8_t m_Depth;       // 0 for the root, the parent's depth + 1 below it
    uint8_t m_IsArray;     // 1 for containers: their children are "size" and "data"
    int32_t m_TypeOffset;  // type name: common text with kTypeTreeCommonStringBit, else own buffer
    int32_t m_NameOffset;  // field name, likewise
    int32_t m_ByteSize;    // -1 when variable
    int32_t m_Index;       // visiting order, -1 for none
    uint32_t m_MetaFlags;
};

static_assert(sizeof(TypeTreeNode) == kTypeTreeNodeSize, "type-tree nodes are 24-byte file records");
static_assert(offsetof(TypeTreeNode, m_Depth) == 2 && offsetof(TypeTreeNode, m_TypeOffset) == 4 &&
                  offsetof(TypeTreeNode, m_NameOffset) == 8 && offsetof(TypeTreeNode, m_ByteSize) == 12 &&
                  offsetof(TypeTreeNode, m_Index) == 16 && offsetof(TypeTreeNode, m_MetaFlags) == 20,
              "the node layout is the file layout");

// A node of a tree. Navigation walks the flat node array by depth. Cursors
// are values and stay valid while their tree does not grow.
class TypeTreeCursor
{
public:
    TypeTreeCursor() = default;
    TypeTreeCursor(TypeTree* owner, uint32_t nodeIndex) : m_Tree(owner), m_Index(nodeIndex) {}

    bool IsValid() const { return m_Tree != nullptr; }
    TypeTree* GetTree() const { return m_Tree; }
    uint32_t GetNodeIndex() const { return m_Index; }

    TypeTreeNode& GetNode() const;
    const char* Type() const;
    const char* Name() const;
    void SetType(const char* text);
    void SetName(const char* text);

    // The next node when it is one level deeper, else empty.
    TypeTreeCursor FirstChild() const;
    // The next node at the same depth, unless a shallower node comes first.
    TypeTreeCursor Next() const;
    TypeTreeCursor Parent() const;
    // The last node reached through Next, the cursor itself when there is none.
    TypeTreeCursor LastSibling() const;

    // The field's byte offset in its object, -1 when none was recorded.
    int32_t GetByteOffset() const;
    void SetByteOffset(int32_t offset);

    bool operator==(const TypeTreeCursor& other) const { return m_Tree == other.m_Tree && m_Index == other.m_Index; }

private:
    TypeTree* m_Tree = nullptr;
    uint32_t m_Index = 0;
};

// The serialized layout of one class: its fields in the depth-first order in
// which the class's transfer function visits them. Names are interned: a text
// of the common-strings block costs no storage, any other is stored once in
// the tree's own buffer. Nodes are only appended. Filled by one thread; a
// tree read from a file is only read afterwards.
class TypeTree
{
public:
    // A tree holding its root node.
    explicit TypeTree(MemoryLabel label = kMemTypeTree);
    TypeTree(const TypeTree&) = delete;
    TypeTree& operator=(const TypeTree&) = delete;
    ~TypeTree();

    TypeTreeCursor Root() { return TypeTreeCursor(this, 0); }
    // Appends a child at the end: children must be added depth-first.
    TypeTreeCursor AddChild(TypeTreeCursor parent);

    // The offset under which the text is found (common or own), storing it when new.
    void InternString(int32_t& offset, const char* text);
    // The text at a node's string offset; the empty text for an offset that names none.
    const char* GetString(int32_t offset) const;

    void CopyFrom(const TypeTree& other);

    size_t GetNodeCount() const { return m_Nodes.size(); }
    TypeTreeNode& GetNode(size_t index) { return m_Nodes[index]; }
    const TypeTreeNode& GetNode(size_t index) const { return m_Nodes[index]; }
    const dynamic_array<char>& GetStringBuffer() const { return m_Strings; }
    const dynamic_array<int32_t>& GetByteOffsets() const { return m_ByteOffsets; }
    MemoryLabel GetMemoryLabel() const { return m_Label; }

    // The type-tree read's plans for this layout (see TypeTreeReadPlan.h).
    // Lock-free: added by readers on any thread, dropped when nodes are
    // added or copied in (which no reader may overlap).
    const TypeTreeReadPlan* GetReadPlans() const { return m_ReadPlans.load(std::memory_order_acquire); }
    // False when another plan was added since the list was last read.
    bool AddReadPlan(TypeTreeReadPlan* plan);

    // Readers of the two file layouts. Neither reads past end; on success the
    // position stands after the tree. A failed read leaves the tree unusable.
    // The blob layout: too few bytes fail without a report (the caller
    // reports the file), a tree that could not be walked safely (see
    // ValidateTypeTree) is reported and refused.
    static bool ReadBlob(TypeTree& tree, const uint8_t*& position, const uint8_t* end, bool swap);
    // The nested layout, one node and its children below the given node;
    // failures are reported.
    static bool ReadLegacyNode(TypeTree& tree, TypeTreeCursor node, const uint8_t*& position, const uint8_t* end, int fileVersion);
    static bool ReadLegacyNodeSwapped(TypeTree& tree, TypeTreeCursor node, const uint8_t*& position, const uint8_t* end, int fileVersion);

private:
    friend class TypeTreeCursor;
    template <bool kSwap>
    static bool ReadLegacyNodeImpl(TypeTree& tree, TypeTreeCursor node, const uint8_t*& position, const uint8_t* end, int fileVersion);

    MemoryLabel m_Label;
    dynamic_array<TypeTreeNode> m_Nodes;
    dynamic_array<char> m_Strings;
    dynamic_array<int32_t> m_ByteOffsets;
    std::atomic<TypeTreeReadPlan*> m_ReadPlans{nullptr};

    void DropReadPlans();
};

// Navigation is on every field lookup of the type-tree read: inline.

inline const char* TypeTree::GetString(int32_t offset) const
{
    const uint32_t bits = static_cast<uint32_t>(offset);
    if ((bits & kTypeTreeCommonStringBit) != 0)
    {
        const char* text = GetCommonStringAtOffset(bits & ~kTypeTreeCommonStringBit);
        return text != nullptr ? text : GetCommonStringEmpty();
    }
    return bits < m_Strings.size() ? m_Strings.data() + bits : GetCommonStringEmpty();
}

inline TypeTreeNode& TypeTreeCursor::GetNode() const
{
    return m_Tree->m_Nodes[m_Index];
}

inline const char* TypeTreeCursor::Type() const
{
    return m_Tree->GetString(GetNode().m_TypeOffset);
}

inline const char* TypeTreeCursor::Name() const
{
    return m_Tree->GetString(GetNode().m_NameOffset);
}

inline TypeTreeCursor TypeTreeCursor::FirstChild() const
{
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->m_Nodes;
    const size_t next = size_t(m_Index) + 1;
    if (next < nodes.size() && nodes[next].m_Depth == nodes[m_Index].m_Depth + 1)
        return TypeTreeCursor(m_Tree, static_cast<uint32_t>(next));
    return TypeTreeCursor();
}

inline TypeTreeCursor TypeTreeCursor::Next() const
{
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->m_Nodes;
    const uint8_t depth = nodes[m_Index].m_Depth;
    for (size_t i = size_t(m_Index) + 1; i < nodes.size(); ++i)
    {
        if (nodes[i].m_Depth == depth)
            return TypeTreeCursor(m_Tree, static_cast<uint32_t>(i));
        if (nodes[i].m_Depth < depth)
            break;
    }
    return TypeTreeCursor();
}

// Reads a stored tree into a new tree, in the layout of the file's format
// version: the blob layout for version 10 and from 12 on, the nested one
// otherwise. Both are validated before anything walks them.
bool ReadTypeTree(TypeTree& tree, const uint8_t*& position, const uint8_t* end, int fileVersion, bool swap);
bool UsesBlobTypeTreeLayout(int fileVersion);

// Two layouts agree when every node pair has equal byte size, version, name,
// type name and alignment flag, with children equal in number and pairwise.
bool EqualTypeTrees(TypeTreeCursor a, TypeTreeCursor b);

// Texts of type trees: by address when both are common strings, else by
// characters. Field names are short: an inline loop beats a library call.
inline bool TypeTreeStringEquals(const char* a, const char* b)
{
    if (a == b)
        return true;
    if (IsInCommonStringBlock(a) && IsInCommonStringBlock(b))
        return false;
    while (*a != '\0' && *a == *b)
    {
        ++a;
        ++b;
    }
    return *a == *b;
}
