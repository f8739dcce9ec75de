#pragma once
#include <cstdint>
#include <type_traits>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Serialize/JSON/JSONLimits.h"
#include "Runtime/Serialize/JSON/JSONTypes.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferBase.h"

// Parses JSON text and serves each field visit of a transfer function from
// the member of the same name. Built on the caller's stack for one
// conversion: construct from the text, run the object's transfer
// (object.Transfer(reader)). One thread; it shares only the global rename
// table, which it reads.
//
// A member is found by exact name with a linear search; when it is absent
// inside a class, the field's earlier names from the rename table are tried.
// What a field accepts:
//   bool: true/false; a string equal to "true" ignoring case; a number not 0.
//   int, unsigned int: a number (one outside the type's range is converted
//     toward zero and clamped to 0 .. 4294967295, stored as its 32-bit
//     pattern); a string parsed as a decimal integer.
//   UInt64: with kMetaFlagUInt64AsHex in force, 16 hexadecimal digits of its
//     bytes in memory order; otherwise an integer number.
//   string: a string; true/false and numbers as text.
//   vector of int: null empties it; an array gives one element per entry.
//   a class: an object; its transfer runs on it.
// Other JSON kinds give false, 0 and the empty string for the basic kinds;
// UInt64, vectors and classes keep their values (a vector also reports
// "Unexpected node type."). Absent members, skipped fields and invalid text
// keep the fields' values and report nothing. Arrays of other elements are
// not read.
class JSONReadTransfer : public TransferBase
{
public:
    // Parses the zero-terminated text; with inPlace the parse writes into the
    // text, which must then be writable and outlive the reader. Vectors
    // without storage adopt the label before they are filled.
    explicit JSONReadTransfer(const char* text, int32_t transferFlags = kTransferNoFlags, MemoryLabel label = kMemTempAlloc,
                              bool inPlace = false);
    ~JSONReadTransfer();
    JSONReadTransfer(const JSONReadTransfer&) = delete;
    JSONReadTransfer& operator=(const JSONReadTransfer&) = delete;

    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool ConvertEndianness() { return false; }

    template <class T>
    void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = kMetaFlagNone)
    {
        FieldScope kept;
        if (!BeginField(name, SerializeTraits<T>::GetTypeString(), metaFlags, kept))
            return;
        ReadValue(data);
        EndField(kept);
    }

    void Align() {}

    // The first member of the current node with exactly that name (no
    // renames), or null; on an array node the element at the array cursor,
    // which advances. For testing a member before reading it.
    const JSONValue* GetChild(const char* name);

private:
    struct FieldScope
    {
        const JSONValue* node;
        const char* typeName;
    };

    bool IsOmitted(uint32_t metaFlags) const { return (metaFlags & kMetaFlagOmittable) != 0 && HasFlag(kTransferOmitMarkedFields); }
    uint32_t MetaFlagsInForce() const { return m_MetaFlagStack.back(); }
    bool CurrentIsObject() const;

    // Finds the field's member and makes it the current node; false, with
    // nothing changed, when the field is skipped or absent.
    bool BeginField(const char* name, const char* typeName, uint32_t metaFlags, FieldScope& kept);
    void EndField(const FieldScope& kept);
    const JSONValue* FindChild(const char* name);

    void ReadValue(bool& value);
    void ReadValue(int32_t& value);
    void ReadValue(uint32_t& value);
    void ReadValue(unsigned long& value);
    void ReadValue(unsigned long long& value);
    void ReadValue(core::string& value);
    void ReadValue(dynamic_array<int32_t>& value);
    void ReadUInt64(uint64_t& value);

    template <class T>
    void ReadValue(dynamic_array<T>&)
    {
    }

    template <class T>
    void ReadValue(T& data)
    {
        static_assert(!std::is_arithmetic_v<T> && !std::is_enum_v<T>, "JSON carries bool, int, unsigned int and UInt64 numbers only");
        if (CurrentIsObject())
            SerializeTraits<T>::Transfer(data, *this);
    }

    JSONDocument& Document() { return *reinterpret_cast<JSONDocument*>(m_DocumentStorage); }

    const char* m_TypeName;
    const JSONValue* m_Current;
    dynamic_array<uint32_t> m_MetaFlagStack;
    uint32_t m_ArrayCursor;
    alignas(16) unsigned char m_DocumentStorage[kJSONDocumentStorageSize];
};
