/*
 * Turns a command stream into text, one line per decoded command. DumpGfxStream drives the
 * decoder, which passes each whole command to DumpVisitor; the visitor starts a line, lets the
 * command's generated Dump append its fields, then takes the line. A field's value goes through
 * the Text overload for its type. One GfxDumpContext serves a whole dump, because its pointer
 * numbers must carry over from command to command.
 */
#include "Runtime/GfxDevice/threaded/GfxCommandDump.h"

#include <cstdio>

#include "Runtime/GfxDevice/threaded/GfxCommandDecoder.h"

namespace
{
// With "%g" six significant digits remain: 0.1f prints as 0.1 and 1000000 as 1e+06, so floats that
// differ only beyond that print alike.
std::string FormatNumber(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

// The visitor DecodeGfxCommand calls once a command has been read whole, so a command that fails
// half way leaves no partial line.
struct DumpVisitor
{
    GfxDumpContext& dump;
    std::vector<std::string>& lines;

    template <typename Command>
    void operator()(const Command& command)
    {
        // Begin replaces the line and the fields only append to it, so it has to come before Dump.
        dump.Begin(Command::kId, Command::kName);
        command.Dump(dump);
        lines.push_back(dump.TakeLine());
    }
};
}

// Two bytes 0a ff give "2:0aff"; twenty bytes give "20:", 32 hex digits and "...". With size 0 the
// result is "0:" and bytes is not read, so it may be null then.
std::string GfxBytesText(const uint8_t* bytes, size_t size)
{
    static const char kHex[] = "0123456789abcdef";
    std::string text = std::to_string(size) + ":";
    const size_t shown = size < 16 ? size : 16;
    for (size_t index = 0; index < shown; ++index)
    {
        // High half first: a5 gives index 10, 'a', then index 5, '5'.
        text += kHex[bytes[index] >> 4];
        text += kHex[bytes[index] & 15];
    }
    if (shown < size)
        text += "...";
    return text;
}

void GfxDumpContext::Begin(uint32_t id, const char* name)
{
    m_Line = std::to_string(id) + " " + name;
}

// The swap leaves m_Line empty for the next command; the pointer numbers stay.
std::string GfxDumpContext::TakeLine()
{
    std::string line;
    line.swap(m_Line);
    return line;
}

// The explicit template argument is needed in these overloads: a plain Field(name, value) would
// pick the same non-template overload again and recurse without end.
void GfxDumpContext::Field(const char* name, uint32_t value) { Field<uint32_t>(name, value); }
void GfxDumpContext::Field(const char* name, int32_t value) { Field<std::string>(name, std::to_string(value)); }
void GfxDumpContext::Field(const char* name, uint64_t value) { Field<uint64_t>(name, value); }
void GfxDumpContext::Field(const char* name, float value) { Field<float>(name, value); }
void GfxDumpContext::Field(const char* name, const void* pointer) { Field<const void*>(name, pointer); }
void GfxDumpContext::Field(const char* name, const GfxStreamBlock& block) { Field<GfxStreamBlock>(name, block); }

// Prints the stage number as part of the name, so stage 2 of "blocks" becomes " blocks2=...". A
// stage without bytes prints nothing.
void GfxDumpContext::StageField(const char* name, int stage, const GfxStreamBlock& block)
{
    if (!block.bytes.empty())
        Field<GfxStreamBlock>((std::string(name) + std::to_string(stage)).c_str(), block);
}

std::string GfxDumpContext::Text(uint32_t value) const { return std::to_string(value); }
std::string GfxDumpContext::Text(uint64_t value) const { return std::to_string(value); }
std::string GfxDumpContext::Text(float value) const { return FormatNumber("%g", value); }

// Not const, since a pointer met for the first time is added to the map. Pointers A, B, A print as
// #1, #2, #1.
std::string GfxDumpContext::Text(const void* pointer)
{
    if (pointer == nullptr)
        return "null";
    // The new number is worked out before the insertion, so the first pointer gets 0 + 1. For a
    // known pointer emplace changes nothing and returns the entry with its old number.
    auto found = m_Pointers.emplace(pointer, static_cast<int>(m_Pointers.size()) + 1).first;
    return "#" + std::to_string(found->second);
}

// An owned block is shown by its pointer's number, not by its contents.
std::string GfxDumpContext::Text(const GfxStreamBlock& block)
{
    if (block.owned)
        return "owned " + Text(block.pointer);
    return GfxBytesText(block.bytes.data(), block.bytes.size());
}

std::string GfxDumpContext::Text(const Matrix4x4f& matrix) const
{
    std::string text = "(";
    for (int index = 0; index < 16; ++index)
        text += (index == 0 ? "" : " ") + Text(matrix.m_Data[index]);
    return text + ")";
}

std::string GfxDumpContext::Text(const GfxTextureParam& texture) const
{
    return "(" + std::to_string(texture.textureIndex) + " " + std::to_string(texture.samplerIndex) + " " + std::to_string(texture.textureID) + ")";
}

std::string GfxDumpContext::Text(const GfxTextureSamplingParams& params) const
{
    return "(dimension " + std::to_string(params.dimension) + " filter " + std::to_string(params.filter) + " wrap " + std::to_string(params.wrapU) +
           " " + std::to_string(params.wrapV) + " " + std::to_string(params.wrapW) + " aniso " + std::to_string(params.anisoLevel) + " bias " +
           Text(params.mipBias) + " mips " + std::to_string(params.hasMips ? 1 : 0) + " colorSpace " + std::to_string(params.colorSpace) +
           " shadow " + std::to_string(params.shadowSamplingMode) + ")";
}

std::string GfxDumpContext::Text(const VertexStreamSource& stream)
{
    return "(" + Text(static_cast<const void*>(stream.buffer)) + " " + std::to_string(stream.stride) + " " + std::to_string(stream.reserved) + ")";
}

std::string GfxDumpContext::Text(const DrawBuffersRange& range) const
{
    return "(" + std::to_string(range.topology) + " " + std::to_string(range.firstIndexByte) + " " + std::to_string(range.indexCount) + " " +
           std::to_string(range.baseVertex) + " " + std::to_string(range.firstVertex) + " " + std::to_string(range.vertexCount) + " " +
           std::to_string(range.instanceCount) + " " + std::to_string(range.baseInstance) + ")";
}

std::string GfxDumpContext::Text(const DynamicVBODrawRange& range) const
{
    return "(" + std::to_string(range.stride) + " " + std::to_string(range.firstVertexByte) + " " + std::to_string(range.vertexCount) + " " +
           std::to_string(range.firstIndexByte) + " " + std::to_string(range.indexCount) + ")";
}

std::string GfxDumpContext::Text(const RenderTargetSetup& setup)
{
    std::string text = "(color";
    // Walks the whole array whatever colorCount says, so null slots print as "null" and the
    // columns stay in place.
    for (RenderSurfaceBase* color : setup.color)
        text += " " + Text(static_cast<const void*>(color));
    text += " depth " + Text(static_cast<const void*>(setup.depth)) + " count " + std::to_string(setup.colorCount) + " mip " +
            std::to_string(setup.mipLevel) + " face " + std::to_string(setup.cubemapFace) + " slice " + std::to_string(setup.depthSlice) +
            " flags " + std::to_string(setup.flags) + " actions " + GfxBytesText(setup.colorLoadAction, 18) + ")";
    return text;
}

// The field printers for GFX_RECORD below; they rely on its local text and its parameter record.
// Each one puts a space before its field.
#define GFX_RF_U32(name) text += " " #name "=" + Text(uint32_t(record.name));
#define GFX_RF_I32(name) text += " " #name "=" + std::to_string(record.name);
#define GFX_RF_F32(name) text += " " #name "=" + Text(record.name);
#define GFX_RF_U64(name) text += " " #name "=" + Text(uint64_t(record.name));
#define GFX_RF_PTR(name) text += " " #name "=" + Text(record.name);
#define GFX_RF_U8(name) text += " " #name "=" + Text(uint32_t(record.name));
// Padding is left out of the text.
#define GFX_RF_PAD(name, bytes)
#define GFX_RF_BYTES(name, bytes) text += " " #name "=" + GfxBytesText(record.name, bytes);
// substr(1) drops the first field's leading space: " a=1 b=2" becomes "{a=1 b=2}". A record needs
// at least one field that prints, because substr(1) throws on an empty string.
#define GFX_RECORD(Type, size, fields)                  \
    std::string GfxDumpContext::Text(const Type& record) \
    {                                                   \
        std::string text;                               \
        fields return "{" + text.substr(1) + "}";       \
    }
#include "Runtime/GfxDevice/threaded/GfxCommands.inc"
#undef GFX_RECORD
#include "Runtime/GfxDevice/threaded/GfxRecordFieldsUndef.h"

// Defines the Dump that the decoder header declares for each command.
#define GFX_COMMAND(id, Name, gate, then, items)              \
    void GfxCmd##Name::Dump(GfxDumpContext& gfxDump) const    \
    {                                                         \
        GFX_FOR_ITEMS(DUMP, items)                            \
    }
#include "Runtime/GfxDevice/threaded/GfxCommands.inc"
#undef GFX_COMMAND

// Appends to lines without clearing them. A stream already at its end adds nothing and returns
// true.
bool DumpGfxStream(GfxStreamReader& reader, std::vector<std::string>& lines)
{
    GfxDumpContext dump;
    DumpVisitor visitor{dump, lines};
    while (!reader.AtEnd())
    {
        if (!DecodeGfxCommand(reader, visitor))
        {
            // The decoder sets unknownCommand in its default case and lastCommand after each whole
            // read, so the line names the last command that decoded.
            if (reader.unknownCommand != 0)
                lines.push_back("Gfx command not handled: " + std::to_string(reader.unknownCommand) +
                                " (Last command: " + std::to_string(reader.lastCommand) + ")");
            else
                lines.push_back(std::string("error: ") + (reader.error != nullptr ? reader.error : "unreadable command"));
            // No going on after a failure: commands carry no length, so the start of the next one
            // is unknown.
            return false;
        }
        // A live ring gets its room back as the dump goes.
        reader.stream->PublishReads();
    }
    return true;
}
