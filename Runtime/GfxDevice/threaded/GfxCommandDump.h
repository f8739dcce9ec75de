#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/threaded/GfxCommandTypes.h"

// Prints commands one a line: the id, the command's name and its items as
// name=value. Pointers print as #n, numbered in the order the dump first
// meets them (null stays null), so dumps of two runs compare; blocks print
// their size and their first bytes in hex.
class GfxDumpContext
{
public:
    void Begin(uint32_t id, const char* name);
    std::string TakeLine();

    void Field(const char* name, uint32_t value);
    void Field(const char* name, int32_t value);
    void Field(const char* name, uint64_t value);
    void Field(const char* name, float value);
    void Field(const char* name, const void* pointer);
    void Field(const char* name, const GfxStreamBlock& block);
    void StageField(const char* name, int stage, const GfxStreamBlock& block);
    template <typename T>
    void Field(const char* name, const T& value)
    {
        m_Line += ' ';
        m_Line += name;
        m_Line += '=';
        m_Line += Text(value);
    }

    std::string Text(uint32_t value) const;
    std::string Text(int32_t value) const { return std::to_string(value); }
    std::string Text(const std::string& text) const { return text; }
    std::string Text(uint64_t value) const;
    std::string Text(float value) const;
    std::string Text(const void* pointer);
    std::string Text(void* pointer) { return Text(static_cast<const void*>(pointer)); }
    std::string Text(const GfxStreamBlock& block);
    std::string Text(const Matrix4x4f& matrix) const;
    std::string Text(const GfxTextureParam& texture) const;
    std::string Text(const GfxTextureSamplingParams& params) const;
    std::string Text(const VertexStreamSource& stream);
    std::string Text(const DrawBuffersRange& range) const;
    std::string Text(const DynamicVBODrawRange& range) const;
    std::string Text(const RenderTargetSetup& setup);
#define GFX_RECORD(Type, size, fields) std::string Text(const Type& record);
#include "Runtime/GfxDevice/threaded/GfxCommands.inc"
#undef GFX_RECORD
    template <typename T>
    std::string Text(const std::vector<T>& values)
    {
        std::string text = "[";
        for (size_t index = 0; index < values.size(); ++index)
            text += (index == 0 ? "" : ",") + Text(values[index]);
        return text + "]";
    }

private:
    std::string m_Line;
    std::map<const void*, int> m_Pointers;
};

// The text of one encoded block of bytes: "size:hex" with at most 16 bytes shown.
std::string GfxBytesText(const uint8_t* bytes, size_t size);

// Dumps every command up to the end of what the stream holds (a ring: what
// was published) into lines. A command that cannot be read ends the dump
// with a line naming the error: "Gfx command not handled: <id> (Last command:
// <id>)" for an unknown id. True when the stream was read to its end.
bool DumpGfxStream(GfxStreamReader& reader, std::vector<std::string>& lines);
