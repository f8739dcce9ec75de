/*
 * Builds a JSON tree from nested field visits, then prints it as text. A visit runs BeginField,
 * one WriteValue and EndField, in that order: the first steps into a new empty object, the second
 * gives it its value, the third returns to the parent. The current node and the meta flag stack
 * carry the nesting between them, so every BeginField needs its EndField.
 */
#include "Runtime/Serialize/JSON/JSONWriteTransfer.h"

#include <cstring>
#include <new>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Serialize/JSON/JSONDocument.h"

// Checked here because the header only forward-declares JSONDocument and cannot know its size.
static_assert(sizeof(JSONDocument) <= kJSONDocumentStorageSize, "the document fits the back end's storage");
static_assert(alignof(JSONDocument) <= 16, "the document fits the back end's storage");

namespace
{
using JSONTextBuffer = rapidjson::GenericStringBuffer<rapidjson::UTF8<char>, JSONMemoryAllocator>;

template <class Writer>
void PrintDocument(const JSONDocumentModel& document, core::string& output)
{
    // Both allocators are declared before the buffer and writer that point to them, so they are
    // destroyed after them.
    JSONMemoryAllocator bufferSource;
    JSONMemoryAllocator levelSource;
    JSONTextBuffer buffer(&bufferSource);
    Writer writer(buffer, &levelSource);
    document.Accept(writer);
    output.assign(buffer.GetString(), buffer.GetSize());
}
} // namespace

JSONWriteTransfer::JSONWriteTransfer(int32_t transferFlags)
    : TransferBase(transferFlags, 0)
    , m_MetaFlagStack(kMemTempAlloc)
{
    m_MetaFlagStack.reserve(kJSONMetaFlagStackReserve);
    // This bottom entry lets BeginField and MetaFlagsInForce read back() even outside any field.
    m_MetaFlagStack.push_back(0);
    JSONDocument* document = new (m_DocumentStorage) JSONDocument();
    document->document.SetObject();
    m_Current = &document->document;
}

JSONWriteTransfer::~JSONWriteTransfer()
{
    Document().~JSONDocument();
}

JSONValue* JSONWriteTransfer::BeginField(const char* name, uint32_t metaFlags)
{
    // Flags are inherited by OR: kMetaFlagUInt64AsHex on a vector field also holds for each
    // element, though elements are transferred with no flags.
    m_MetaFlagStack.push_back(metaFlags | m_MetaFlagStack.back());
    JSONValue* kept = m_Current;
    JSONValuePool& allocator = Document().Allocator();
    if (kept->IsObject())
    {
        // A member of the same name already there stays; readers find the first.
        JSONValue key(name != nullptr ? name : "", allocator);
        kept->AddMember(key, JSONValue(rapidjson::kObjectType), allocator);
        // Appending may move the member array, so this pointer holds only until the next sibling
        // is added. The kept parents stay put, since nested visits append only below them.
        m_Current = &(kept->MemberEnd() - 1)->value;
    }
    else if (kept->IsArray())
    {
        kept->PushBack(JSONValue(rapidjson::kObjectType), allocator);
        m_Current = &(*kept)[kept->Size() - 1];
    }
    else
    {
        // The value is built all the same, so that nested visits behave, and
        // dropped when the field ends.
        ErrorString("Unexpected node type.");
        m_Current = KESTU_NEW(JSONValue, kMemTempAlloc)(rapidjson::kObjectType);
    }
    return kept;
}

void JSONWriteTransfer::EndField(JSONValue* kept)
{
    // Only a value that could not be appended lives on its own.
    if (!kept->IsObject() && !kept->IsArray())
        KESTU_DELETE(m_Current, kMemTempAlloc);
    m_Current = kept;
    m_MetaFlagStack.pop_back();
}

void JSONWriteTransfer::WriteValue(bool& value)
{
    m_Current->SetBool(value);
}

void JSONWriteTransfer::WriteValue(int32_t& value)
{
    m_Current->SetInt(value);
}

void JSONWriteTransfer::WriteValue(uint32_t& value)
{
    m_Current->SetUint(value);
}

void JSONWriteTransfer::WriteValue(unsigned long& value)
{
    WriteUInt64(value);
}

void JSONWriteTransfer::WriteValue(unsigned long long& value)
{
    WriteUInt64(value);
}

void JSONWriteTransfer::WriteUInt64(uint64_t value)
{
    if ((MetaFlagsInForce() & kMetaFlagUInt64AsHex) == 0)
    {
        m_Current->SetUint64(value);
        return;
    }
    char digits[16];
    // In memory order, the value 1 on a little-endian machine gives "0100000000000000". The length
    // is passed explicitly and the pool takes a copy, as digits is local.
    BytesToHexString(&value, sizeof(value), digits);
    m_Current->SetString(digits, sizeof(digits), Document().Allocator());
}

void JSONWriteTransfer::WriteValue(core::string& value)
{
    const char* text = value.c_str();
    m_Current->SetString(text, static_cast<rapidjson::SizeType>(std::strlen(text)), Document().Allocator());
}

void JSONWriteTransfer::WriteValue(dynamic_array<int32_t>& value)
{
    JSONValuePool& allocator = Document().Allocator();
    m_Current->SetArray();
    // Reserving once keeps PushBack from growing the array step by step.
    m_Current->Reserve(static_cast<rapidjson::SizeType>(value.size()), allocator);
    for (int32_t element : value)
        m_Current->PushBack(element, allocator);
}

void JSONWriteTransfer::BeginArrayValue()
{
    // BeginField left an empty object here; as an array, it makes the nested visits append
    // elements and ignore their name.
    m_Current->SetArray();
}

void JSONWriteTransfer::OutputToString(core::string& output, bool pretty) const
{
    const JSONDocumentModel& document = Document().document;
    if (pretty)
        PrintDocument<rapidjson::PrettyWriter<JSONTextBuffer, rapidjson::UTF8<char>, rapidjson::UTF8<char>, JSONMemoryAllocator>>(document, output);
    else
        PrintDocument<rapidjson::Writer<JSONTextBuffer, rapidjson::UTF8<char>, rapidjson::UTF8<char>, JSONMemoryAllocator>>(document, output);
}
