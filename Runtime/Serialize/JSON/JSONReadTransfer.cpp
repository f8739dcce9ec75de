/*
 * Parses JSON text into a document and reads fields out of it by moving a current node through the
 * tree. BeginField finds the child, makes it current and pushes its meta flags; a ReadValue
 * overload then converts that node, and EndField restores the parent from the scope BeginField
 * filled in. The two calls must be paired and nested, since they share the node, the type name and
 * the flag stack. Most conversions are lenient and give a default for a node of the wrong kind,
 * while 64-bit integers and integer arrays can keep their old value.
 */
#include "Runtime/Serialize/JSON/JSONReadTransfer.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Serialize/JSON/JSONDocument.h"
#include "Runtime/Serialize/TransferFunctions/FieldRenames.h"

static_assert(sizeof(JSONDocument) <= kJSONDocumentStorageSize, "the document fits the back end's storage");

namespace
{
constexpr size_t kUInt64HexDigits = 16;

// Toward zero, clamped to the uint32 range; NaN gives 0.
uint32_t NumberToUInt32(double number)
{
    if (!(number > 0.0))
        return 0;
    // Tested before the cast, because converting a double outside the target's range is undefined
    // behaviour.
    if (number >= 4294967295.0)
        return 4294967295u;
    return static_cast<uint32_t>(number);
}

// The int rules; unsigned int differs only in which numbers it takes as they are.
template <class Integer>
Integer ReadInteger(const JSONValue& node)
{
    if constexpr (std::is_signed_v<Integer>)
    {
        if (node.IsInt())
            return node.GetInt();
    }
    else
    {
        if (node.IsUint())
            return node.GetUint();
    }
    // Reached by fractions and by numbers outside the type's own range: 3.7 gives 3 and -2.5 gives
    // 0. Nodes that are neither number nor string, such as null or an object, fall through to 0.
    if (node.IsNumber())
        return static_cast<Integer>(NumberToUInt32(node.GetDouble()));
    if (node.IsString())
        return static_cast<Integer>(StringToInt(node.GetString()));
    return 0;
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool HasHexDigits(const char* text, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (!IsHexDigit(text[i]))
            return false;
    }
    return true;
}

template <class Number>
void AssignNumberText(core::string& output, const char* format, Number number)
{
    char text[64];
    const int length = std::snprintf(text, sizeof(text), format, number);
    output.assign(text, length > 0 ? static_cast<size_t>(length) : 0);
}
} // namespace

JSONReadTransfer::JSONReadTransfer(const char* text, int32_t transferFlags, MemoryLabel label, bool inPlace)
    : TransferBase(transferFlags, label)
    , m_TypeName(nullptr)
    , m_MetaFlagStack(kMemTempAlloc)
    , m_ArrayCursor(0)
{
    m_MetaFlagStack.reserve(kJSONMetaFlagStackReserve);
    // A bottom entry without flags, so BeginField can combine with back() even for the outermost
    // field.
    m_MetaFlagStack.push_back(0);
    JSONDocument* document = new (m_DocumentStorage) JSONDocument();
    // A failed parse leaves the root null: every named visit then finds no
    // object and reads nothing. The text may come from the network, so the
    // parser keeps its nesting on the heap: a recursive one overflows the
    // stack on a deep enough document.
    if (text != nullptr)
    {
        // In-place parsing decodes strings inside the text itself, so the buffer must be writable
        // and outlive this transfer. The other branch leaves the text unchanged.
        if (inPlace)
            document->document.ParseInsitu<rapidjson::kParseIterativeFlag>(const_cast<char*>(text));
        else
            document->document.Parse<rapidjson::kParseIterativeFlag>(text);
    }
    m_Current = &document->document;
}

JSONReadTransfer::~JSONReadTransfer()
{
    // The document was built by placement new in a raw storage block, so its destructor has to be
    // called by hand.
    Document().~JSONDocument();
}

bool JSONReadTransfer::CurrentIsObject() const
{
    return m_Current != nullptr && m_Current->IsObject();
}

const JSONValue* JSONReadTransfer::GetChild(const char* name)
{
    if (m_Current == nullptr)
        return nullptr;
    if (m_Current->IsObject())
    {
        if (name == nullptr)
            return nullptr;
        const auto member = m_Current->FindMember(name);
        return member != m_Current->MemberEnd() ? &member->value : nullptr;
    }
    if (m_Current->IsArray())
    {
        // One cursor for the whole read.
        const uint32_t index = m_ArrayCursor++;
        // The cursor advances even when no element is left. Starting from 0, the third request
        // gets element 2; in an array of two it gets null.
        return index < m_Current->Size() ? &(*m_Current)[index] : nullptr;
    }
    return nullptr;
}

const JSONValue* JSONReadTransfer::FindChild(const char* name)
{
    const JSONValue* child = GetChild(name);
    // The current name wins: earlier names are tried only when an object lacks it and the
    // enclosing type is known.
    if (child != nullptr || m_TypeName == nullptr || name == nullptr || !CurrentIsObject())
        return child;
    const FieldRenameSet* earlierNames = FindFieldRenames(GetFieldRenameTable(), m_TypeName, name);
    if (earlierNames == nullptr)
        return nullptr;
    // The first earlier name present in the object is taken, so the order within the set decides
    // when several exist.
    for (const char* earlierName : *earlierNames)
    {
        const auto member = m_Current->FindMember(earlierName);
        if (member != m_Current->MemberEnd())
            return &member->value;
    }
    return nullptr;
}

bool JSONReadTransfer::BeginField(const char* name, const char* typeName, uint32_t metaFlags, FieldScope& kept)
{
    // Each refusal comes before any state changes, so after false the scope is unfilled and
    // EndField must not be called.
    if (IsOmitted(metaFlags))
        return false;
    // A name needs an object, so array elements are reached by unnamed fields. Testing this before
    // FindChild also keeps a named visit from using up an array element.
    if (name != nullptr && !CurrentIsObject())
        return false;
    const JSONValue* child = FindChild(name);
    if (child == nullptr)
        return false;
    kept = FieldScope{m_Current, m_TypeName};
    m_Current = child;
    m_TypeName = typeName;
    // Flags are inherited: a parent with 1 and a field with 4 put 5 in force, and fields nested
    // inside see both.
    m_MetaFlagStack.push_back(metaFlags | m_MetaFlagStack.back());
    return true;
}

void JSONReadTransfer::EndField(const FieldScope& kept)
{
    m_MetaFlagStack.pop_back();
    m_Current = kept.node;
    m_TypeName = kept.typeName;
}

void JSONReadTransfer::ReadValue(bool& value)
{
    const JSONValue& node = *m_Current;
    // Any number but zero is true, so 0.5 counts. A string is true only when it matches the word,
    // so "1" gives false, as do null, arrays and objects.
    if (node.IsBool())
        value = node.GetBool();
    else if (node.IsString())
        value = StrICmp(node.GetString(), "true") == 0;
    else if (node.IsNumber())
        value = node.GetDouble() != 0.0;
    else
        value = false;
}

void JSONReadTransfer::ReadValue(int32_t& value)
{
    value = ReadInteger<int32_t>(*m_Current);
}

void JSONReadTransfer::ReadValue(uint32_t& value)
{
    value = ReadInteger<uint32_t>(*m_Current);
}

void JSONReadTransfer::ReadValue(unsigned long& value)
{
    // uint64_t is unsigned long on some platforms and unsigned long long on others, so both
    // overloads go through a local of the exact type. It starts with the old value because
    // ReadUInt64 may leave it untouched.
    uint64_t read = value;
    ReadUInt64(read);
    value = read;
}

void JSONReadTransfer::ReadValue(unsigned long long& value)
{
    uint64_t read = value;
    ReadUInt64(read);
    value = read;
}

// Anything but the expected form keeps the value: no rule gives it another.
void JSONReadTransfer::ReadUInt64(uint64_t& value)
{
    const JSONValue& node = *m_Current;
    // With this flag in force a plain number is ignored. The string needs 16 leading hex digits,
    // two for each of the 8 bytes; characters after them are not looked at.
    if ((MetaFlagsInForce() & kMetaFlagUInt64AsHex) != 0)
    {
        if (node.IsString() && node.GetStringLength() >= kUInt64HexDigits && HasHexDigits(node.GetString(), kUInt64HexDigits))
            HexStringToBytes(node.GetString(), sizeof(value), &value);
        return;
    }
    // Negative integers fail the first test and keep their bit pattern through the second: -1
    // becomes 18446744073709551615. A fraction matches neither and leaves the value as it was.
    if (node.IsUint64())
        value = node.GetUint64();
    else if (node.IsInt64())
        value = static_cast<uint64_t>(node.GetInt64());
}

void JSONReadTransfer::ReadValue(core::string& value)
{
    const JSONValue& node = *m_Current;
    // The text ends at its first zero character, even if the node's string is longer. Integers are
    // tried from narrow to wide before the general number case, so 5 reads as "5" and not
    // "5.000000". Null, arrays and objects clear the value.
    if (node.IsString())
        value.assign(node.GetString(), std::strlen(node.GetString()));
    else if (node.IsBool())
        value.assign(node.GetBool() ? "true" : "false");
    else if (node.IsInt())
        AssignNumberText(value, "%i", node.GetInt());
    else if (node.IsUint())
        AssignNumberText(value, "%u", node.GetUint());
    else if (node.IsInt64())
        AssignNumberText(value, "%lli", static_cast<long long>(node.GetInt64()));
    else if (node.IsUint64())
        AssignNumberText(value, "%llu", static_cast<unsigned long long>(node.GetUint64()));
    else if (node.IsNumber())
        AssignNumberText(value, "%f", node.GetDouble());
    else
        value.clear();
}

void JSONReadTransfer::ReadValue(dynamic_array<int32_t>& value)
{
    const JSONValue& node = *m_Current;
    // Null empties the array, while any other node that is not an array reports an error and
    // leaves the old elements in place.
    if (node.IsNull())
    {
        value.resize_uninitialized(0);
        return;
    }
    if (!node.IsArray())
    {
        ErrorString("Unexpected node type.");
        return;
    }
    const rapidjson::SizeType count = node.Size();
    SerializeContainer<dynamic_array<int32_t>>::ResizeForRead(value, count, GetMemoryLabel());
    // Each slot is assigned, since ReadInteger has a result for any kind of node: [1, 2.9, null]
    // reads as 1, 2, 0.
    for (rapidjson::SizeType i = 0; i < count; ++i)
        value[i] = ReadInteger<int32_t>(node[i]);
}
