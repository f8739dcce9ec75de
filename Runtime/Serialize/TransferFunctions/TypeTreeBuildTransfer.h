#pragma once
#include <cstdint>

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

// Describes instead of moving data: every field visit appends a node to a
// type tree with the field's name, type name, byte size, version, meta flags,
// field index and, where the field lies inside the object, its byte offset.
// Run the object's transfer through TransferRoot, which opens the root field
// "Base". Nothing is checked: a class that opens more fields than it closes
// leaves the cursor inside the tree. One thread; the tree is not shared
// while it is built.
//
// Padding: Align() marks the field just closed with kMetaFlagAlignBytes and
// the enclosing fields with kMetaFlagAnyChildAlignsBytes. A container field
// (a string, a vector: one "Array" child) carries its padding on that
// "Array". The alignment flag belongs to the field it follows and is never
// passed on to children.
class TypeTreeBuildTransfer : public TransferBase
{
public:
    // The object and its instance size: fields inside it get byte offsets.
    TypeTreeBuildTransfer(TypeTree& tree, int32_t transferFlags, const void* objectAddress = nullptr, int32_t objectSize = 0);

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool ConvertEndianness() { return false; }

    // A second range whose fields get offsets with kTypeTreeScriptDataOffsetBit.
    void SetScriptDataRange(const void* address, int32_t size);

    template <class T>
    void TransferRoot(T& object, const char* typeName)
    {
        BeginField("Base", typeName, &object, kMetaFlagNone);
        object.Transfer(*this);
        EndField();
    }

    template <class T>
    void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = kMetaFlagNone)
    {
        BeginField(name, SerializeTraits<T>::GetTypeString(), &data, metaFlags);
        SerializeTraits<T>::Transfer(data, *this);
        EndField();
    }

    template <class T>
    void TransferBasicData(T&)
    {
        SetCurrentByteSize(static_cast<int32_t>(sizeof(T)));
    }

    // The "Array" node with its "size" and one element named "data"; the
    // element is a default value outside the object, so it has no offsets.
    template <class Container>
    void TransferSTLStyleArray(Container&, TransferMetaFlags metaFlags = kMetaFlagNone)
    {
        using Element = typename SerializeContainer<Container>::value_type;
        BeginArray("Array", "Array", nullptr, metaFlags);
        Element element{};
        Transfer(element, "data");
        EndArray();
    }

    // "m_FileID" at the reference's own address, "m_PathID" outside the object.
    template <class Conversions>
    void TransferObjectReference(int32_t& instanceID)
    {
        Transfer(instanceID, "m_FileID", kMetaFlagHidden);
        int64_t pathID = 0;
        Transfer(pathID, "m_PathID", kMetaFlagHidden);
    }

    void Align();
    void SetVersion(int version);
    void AddMetaFlag(uint32_t metaFlags);

    // An opaque block: a "TypelessData" array of "UInt8" "data", aligned.
    void TransferTypeless(int32_t& byteCount, const char* name, TransferMetaFlags metaFlags = kMetaFlagNone);
    void TransferTypelessData(int32_t, const void*) {}

    void BeginField(const char* name, const char* typeName, const void* dataAddress, TransferMetaFlags metaFlags);
    void EndField();
    void BeginArray(const char* name, const char* typeName, const void* countAddress, TransferMetaFlags metaFlags);
    void EndArray();

    // The node of the innermost open field; empty before the root opens and after it closes.
    TypeTreeCursor GetCurrent() const { return current; }

private:
    void SetCurrentByteSize(int32_t size);

    TypeTree* tree;
    TypeTreeCursor current;
    const uint8_t* objectBase;
    int32_t objectSize;
    const uint8_t* scriptDataBase = nullptr;
    int32_t scriptDataSize = 0;
    int32_t nextFieldIndex = 0;
};
