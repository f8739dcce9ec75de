/*
 * Builds and compares serialized layouts held as a flat array of nodes, where order and depth
 * alone tell parent from child. AddChild appends a node, and the cursor's SetType and SetName turn
 * texts into offsets through InternString. Parent, LastSibling and EqualTypeTrees recover the
 * hierarchy by scanning that array. AddChild and CopyFrom first free the linked list of read plans
 * that AddReadPlan hangs on the tree.
 */
#include "Runtime/Serialize/TypeTree/TypeTree.h"

#include <cstring>

#include "Runtime/Core/Strings/CommonStringTable.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeReadPlan.h"

namespace
{
// The block position of a common text, or -1. The block's final empty text
// is not one of the type-tree format's common strings.
int32_t FindCommonString(const char* text)
{
    const char* found = nullptr;
    if (const CommonStringTable* table = GetCommonStringTable())
    {
        found = table->Lookup(text);
    }
    else
    {
        // Before the lookup table is built: the same answer, slowly.
        for (uint32_t offset : kCommonStringOffsets)
        {
            if (std::strcmp(kCommonStringBlock + offset, text) == 0)
            {
                found = kCommonStringBlock + offset;
                break;
            }
        }
    }
    // An offset must name the start of a whole common text, so a match is kept only at the block's
    // first byte or right after a zero byte. The empty text is refused here and ends up in the
    // tree's own buffer.
    if (found == nullptr || *found == '\0' || (found != kCommonStringBlock && found[-1] != '\0'))
        return -1;
    return static_cast<int32_t>(GetCommonStringOffset(found));
}
}

TypeTree::TypeTree(MemoryLabel label) : m_Label(label), m_Nodes(label), m_Strings(label), m_ByteOffsets(label)
{
    TypeTreeNode root = {};
    root.m_Version = 1;
    root.m_ByteSize = -1;
    root.m_Index = -1;
    m_Nodes.push_back(root);
}

TypeTree::~TypeTree()
{
    DropReadPlans();
}

void TypeTree::DropReadPlans()
{
    if (m_ReadPlans.load(std::memory_order_relaxed) == nullptr)
        return;
    TypeTreeReadPlan* plan = m_ReadPlans.exchange(nullptr, std::memory_order_acq_rel);
    while (plan != nullptr)
    {
        TypeTreeReadPlan* next = plan->next;
        DestroyTypeTreeReadPlan(plan);
        plan = next;
    }
}

bool TypeTree::AddReadPlan(TypeTreeReadPlan* plan)
{
    TypeTreeReadPlan* head = m_ReadPlans.load(std::memory_order_acquire);
    plan->next = head;
    // Succeeds only if the head is still the one the plan was linked to; the release half
    // publishes the plan's contents to GetReadPlans. On success the tree owns the plan and
    // destroys it; on false it was not linked and remains the caller's.
    return m_ReadPlans.compare_exchange_strong(head, plan, std::memory_order_acq_rel);
}

TypeTreeCursor TypeTree::AddChild(TypeTreeCursor parent)
{
    DropReadPlans();
    TypeTreeNode node = {};
    node.m_Version = 1;
    node.m_Depth = static_cast<uint8_t>(parent.GetNode().m_Depth + 1);
    node.m_ByteSize = -1;
    node.m_Index = -1;
    m_Nodes.push_back(node);
    return TypeTreeCursor(this, static_cast<uint32_t>(m_Nodes.size() - 1));
}

void TypeTree::InternString(int32_t& offset, const char* text)
{
    const int32_t common = FindCommonString(text);
    if (common >= 0)
    {
        offset = static_cast<int32_t>(static_cast<uint32_t>(common) | kTypeTreeCommonStringBit);
        return;
    }
    const size_t length = std::strlen(text);
    // Texts lie back to back, each with its zero byte. With "ab" and "cde" stored, the starts are
    // 0 and 3 and the size is 7, so "cde" yields 3 and a new "f" is appended at 7.
    for (size_t start = 0; start < m_Strings.size();)
    {
        const char* stored = m_Strings.data() + start;
        const size_t storedLength = std::strlen(stored);
        if (storedLength == length && std::memcmp(stored, text, length) == 0)
        {
            offset = static_cast<int32_t>(start);
            return;
        }
        start += storedLength + 1;
    }
    offset = static_cast<int32_t>(m_Strings.size());
    m_Strings.insert(m_Strings.end(), text, text + length + 1);
}

void TypeTree::CopyFrom(const TypeTree& other)
{
    if (this == &other)
        return;
    DropReadPlans();
    m_Nodes = other.m_Nodes;
    m_Strings = other.m_Strings;
    m_ByteOffsets = other.m_ByteOffsets;
}

void TypeTreeCursor::SetType(const char* text)
{
    int32_t offset = 0;
    m_Tree->InternString(offset, text);
    GetNode().m_TypeOffset = offset;
}

void TypeTreeCursor::SetName(const char* text)
{
    int32_t offset = 0;
    m_Tree->InternString(offset, text);
    GetNode().m_NameOffset = offset;
}

TypeTreeCursor TypeTreeCursor::Parent() const
{
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->m_Nodes;
    const uint8_t depth = nodes[m_Index].m_Depth;
    // Depth-first order puts the parent at the nearest earlier node one level up. For depths 0, 1,
    // 2, 2 the search from index 3 skips index 2 and stops at 1; from the root it finds nothing.
    for (uint32_t i = m_Index; i-- > 0;)
    {
        if (nodes[i].m_Depth + 1 == depth)
            return TypeTreeCursor(m_Tree, i);
    }
    return TypeTreeCursor();
}

TypeTreeCursor TypeTreeCursor::LastSibling() const
{
    TypeTreeCursor last = *this;
    for (TypeTreeCursor next = Next(); next.IsValid(); next = next.Next())
        last = next;
    return last;
}

int32_t TypeTreeCursor::GetByteOffset() const
{
    const dynamic_array<int32_t>& offsets = m_Tree->m_ByteOffsets;
    return m_Index < offsets.size() ? offsets[m_Index] : -1;
}

void TypeTreeCursor::SetByteOffset(int32_t offset)
{
    dynamic_array<int32_t>& offsets = m_Tree->m_ByteOffsets;
    // The array reaches only as far as the highest node given an offset: setting node 5 when 2
    // entries exist makes 6, with 2 to 4 left at -1.
    if (offsets.size() <= m_Index)
        offsets.resize_initialized(size_t(m_Index) + 1, -1);
    offsets[m_Index] = offset;
}

bool EqualTypeTrees(TypeTreeCursor a, TypeTreeCursor b)
{
    const TypeTreeNode& na = a.GetNode();
    const TypeTreeNode& nb = b.GetNode();
    // The exclusive or keeps the flag bits that differ, and the mask reduces them to alignment.
    // Visiting index, array mark and other flags may differ.
    if (na.m_ByteSize != nb.m_ByteSize || na.m_Version != nb.m_Version ||
        ((na.m_MetaFlags ^ nb.m_MetaFlags) & kMetaFlagAlignBytes) != 0 || !TypeTreeStringEquals(a.Name(), b.Name()) ||
        !TypeTreeStringEquals(a.Type(), b.Type()))
        return false;
    TypeTreeCursor ca = a.FirstChild();
    TypeTreeCursor cb = b.FirstChild();
    while (ca.IsValid() && cb.IsValid())
    {
        if (!EqualTypeTrees(ca, cb))
            return false;
        ca = ca.Next();
        cb = cb.Next();
    }
    return !ca.IsValid() && !cb.IsValid();
}
