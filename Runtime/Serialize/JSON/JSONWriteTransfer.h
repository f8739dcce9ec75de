#pragma once
#include <cstdint>
#include <type_traits>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Serialize/JSON/JSONLimits.h"
#include "Runtime/Serialize/JSON/JSONTypes.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferBase.h"

// Builds a JSON document from the field visits of a transfer function and
// prints it. Built on the caller's stack for one conversion: construct, run
// the object's transfer (object.Transfer(writer): its fields become members
// of the root object, in transfer order), then OutputToString. One thread.
//
// Field kinds and their JSON values:
//   bool -> true/false; int, unsigned int -> a number; UInt64 -> a number, or
//   with kMetaFlagUInt64AsHex in force 16 lower-case hexadecimal digits of its
//   bytes in memory order; string -> a string (up to its first zero byte);
//   vector of int -> an array of numbers; a class -> an object with its
//   fields as members; any other array -> an array whose elements are each
//   transferred under the name "data".
// Other field kinds do not compile: JSON carries only these.
class JSONWriteTransfer : public TransferBase
{
public:
    explicit JSONWriteTransfer(int32_t transferFlags = kTransferNoFlags);
    ~JSONWriteTransfer();
    JSONWriteTransfer(const JSONWriteTransfer&) = delete;
    JSONWriteTransfer& operator=(const JSONWriteTransfer&) = delete;

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }
    static constexpr bool ConvertEndianness() { return false; }

    template <class T>
    void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = kMetaFlagNone)
    {
        if (IsOmitted(metaFlags))
            return;
        JSONValue* kept = BeginField(name, metaFlags);
        WriteValue(data);
        EndField(kept);
    }

    void Align() {}

    // Replaces the string's contents with the document's text: compact (no
    // white space between tokens), or pretty with members and elements on
    // their own lines, indented by 4 spaces per level.
    void OutputToString(core::string& output, bool pretty = false) const;

private:
    bool IsOmitted(uint32_t metaFlags) const { return (metaFlags & kMetaFlagOmittable) != 0 && HasFlag(kTransferOmitMarkedFields); }
    uint32_t MetaFlagsInForce() const { return m_MetaFlagStack.back(); }

    // Pushes the meta flags in force and appends a new empty object to the
    // current node, which it becomes; answers the node to restore.
    JSONValue* BeginField(const char* name, uint32_t metaFlags);
    void EndField(JSONValue* kept);

    void WriteValue(bool& value);
    void WriteValue(int32_t& value);
    void WriteValue(uint32_t& value);
    void WriteValue(unsigned long& value);
    void WriteValue(unsigned long long& value);
    void WriteValue(core::string& value);
    void WriteValue(dynamic_array<int32_t>& value);
    void WriteUInt64(uint64_t value);
    // Makes the current node an empty array.
    void BeginArrayValue();

    template <class T>
    void WriteValue(dynamic_array<T>& array)
    {
        BeginArrayValue();
        for (T& element : array)
            Transfer(element, "data");
    }

    template <class T>
    void WriteValue(T& data)
    {
        static_assert(!std::is_arithmetic_v<T> && !std::is_enum_v<T>, "JSON carries bool, int, unsigned int and UInt64 numbers only");
        SerializeTraits<T>::Transfer(data, *this);
    }

    JSONDocument& Document() { return *reinterpret_cast<JSONDocument*>(m_DocumentStorage); }
    const JSONDocument& Document() const { return *reinterpret_cast<const JSONDocument*>(m_DocumentStorage); }

    dynamic_array<uint32_t> m_MetaFlagStack;
    JSONValue* m_Current;
    alignas(16) unsigned char m_DocumentStorage[kJSONDocumentStorageSize];
};
