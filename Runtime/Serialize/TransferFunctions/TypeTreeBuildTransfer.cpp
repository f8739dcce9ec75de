#include "Runtime/Serialize/TransferFunctions/TypeTreeBuildTransfer.h"

namespace
{
// Offset of an address inside [base, base + size), or -1.
int64_t OffsetInRange(const void* address, const uint8_t* base, int32_t size)
{
    if (base == nullptr || size <= 0)
        return -1;
    const intptr_t offset = reinterpret_cast<intptr_t>(address) - reinterpret_cast<intptr_t>(base);
    return offset >= 0 && offset < size ? static_cast<int64_t>(offset) : -1;
}

// The node that holds the padding after a field: the field itself, or the
// "Array" of a container field, whose end is the field's end.
TypeTreeCursor PaddedNodeOf(TypeTreeCursor field)
{
    const TypeTreeCursor only = field.FirstChild();
    if (field.GetNode().m_IsArray == 0 && only.IsValid() && only.GetNode().m_IsArray != 0 && !only.Next().IsValid())
        return only;
    return field;
}
}

TypeTreeBuildTransfer::TypeTreeBuildTransfer(TypeTree& target, int32_t transferFlags, const void* objectAddress, int32_t size)
    : TransferBase(transferFlags, 0), tree(&target), objectBase(static_cast<const uint8_t*>(objectAddress)), objectSize(size)
{
}

void TypeTreeBuildTransfer::SetScriptDataRange(const void* address, int32_t size)
{
    scriptDataBase = static_cast<const uint8_t*>(address);
    scriptDataSize = size;
}

void TypeTreeBuildTransfer::BeginField(const char* name, const char* typeName, const void* dataAddress, TransferMetaFlags metaFlags)
{
    TypeTreeCursor node;
    uint32_t flags = metaFlags;
    if (!current.IsValid())
    {
        node = tree->Root();
    }
    else
    {
        const uint32_t inherited = current.GetNode().m_MetaFlags & ~(kMetaFlagAnyChildAlignsBytes | kMetaFlagAlignBytes);
        node = tree->AddChild(current);
        flags |= inherited;
    }
    TypeTreeNode& record = node.GetNode();
    record.m_MetaFlags = flags;
    node.SetType(typeName);
    node.SetName(name);
    record.m_ByteSize = 0;
    if ((flags & kMetaFlagNoFieldIndexWithSkip) != 0 && HasFlag(kTransferSkipFieldIndexOfMarkedFields))
        record.m_Index = -1;
    else
        record.m_Index = nextFieldIndex++;

    if (dataAddress != nullptr && objectBase != nullptr)
    {
        const int64_t inObject = OffsetInRange(dataAddress, objectBase, objectSize);
        const int64_t inScript = OffsetInRange(dataAddress, scriptDataBase, scriptDataSize);
        if (inObject >= 0)
            node.SetByteOffset(static_cast<int32_t>(inObject));
        else if (inScript >= 0)
            node.SetByteOffset(static_cast<int32_t>(static_cast<uint32_t>(inScript) | kTypeTreeScriptDataOffsetBit));
    }
    current = node;
}

void TypeTreeBuildTransfer::EndField()
{
    if (!current.IsValid())
        return;
    const TypeTreeCursor closed = current;
    current = closed.Parent();
    if (!current.IsValid())
        return;
    const TypeTreeNode& child = closed.GetNode();
    TypeTreeNode& parent = current.GetNode();
    parent.m_ByteSize = parent.m_ByteSize == -1 || child.m_ByteSize == -1 ? -1 : parent.m_ByteSize + child.m_ByteSize;
    if ((child.m_MetaFlags & kMetaFlagAnyChildAlignsBytes) != 0)
        parent.m_MetaFlags |= kMetaFlagAnyChildAlignsBytes;
}

void TypeTreeBuildTransfer::BeginArray(const char* name, const char* typeName, const void* countAddress, TransferMetaFlags metaFlags)
{
    BeginField(name, typeName, nullptr, metaFlags);
    current.GetNode().m_IsArray = 1;
    BeginField("size", "int", countAddress, kMetaFlagNone);
    SetCurrentByteSize(4);
    EndField();
}

void TypeTreeBuildTransfer::EndArray()
{
    SetCurrentByteSize(-1);
    EndField();
}

void TypeTreeBuildTransfer::Align()
{
    if (!current.IsValid())
        return;
    const TypeTreeCursor first = current.FirstChild();
    if (!first.IsValid())
        return;
    const TypeTreeCursor last = first.LastSibling();
    const TypeTreeCursor padded = PaddedNodeOf(last);
    if (!(padded == last))
    {
        last.GetNode().m_MetaFlags &= ~kMetaFlagAlignBytes;
        last.GetNode().m_MetaFlags |= kMetaFlagAnyChildAlignsBytes;
    }
    padded.GetNode().m_MetaFlags |= kMetaFlagAlignBytes;
    current.GetNode().m_MetaFlags |= kMetaFlagAnyChildAlignsBytes;
}

void TypeTreeBuildTransfer::SetVersion(int version)
{
    if (current.IsValid())
        current.GetNode().m_Version = static_cast<int16_t>(version);
}

void TypeTreeBuildTransfer::AddMetaFlag(uint32_t metaFlags)
{
    if (current.IsValid())
        current.GetNode().m_MetaFlags |= metaFlags;
}

void TypeTreeBuildTransfer::TransferTypeless(int32_t&, const char* name, TransferMetaFlags metaFlags)
{
    BeginArray(name, "TypelessData", nullptr, metaFlags);
    BeginField("data", "UInt8", nullptr, metaFlags);
    SetCurrentByteSize(1);
    EndField();
    EndArray();
    Align();
}

void TypeTreeBuildTransfer::SetCurrentByteSize(int32_t size)
{
    if (current.IsValid())
        current.GetNode().m_ByteSize = size;
}
