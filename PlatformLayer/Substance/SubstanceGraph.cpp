#include "PlatformLayer/Substance/SubstanceGraph.h"

#include <cstring>

namespace
{
class ByteWriter
{
public:
    explicit ByteWriter(std::vector<uint8_t>& out) : m_Out(out) {}
    void Bytes(const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        m_Out.insert(m_Out.end(), bytes, bytes + size);
    }
    void U8(uint8_t value) { Bytes(&value, 1); }
    void U16(uint16_t value) { Bytes(&value, 2); }
    void U32(uint32_t value) { Bytes(&value, 4); }
    void I32(int32_t value) { Bytes(&value, 4); }
    void Floats(const float* values, size_t count) { Bytes(values, count * 4); }

private:
    std::vector<uint8_t>& m_Out;
};

class ByteReader
{
public:
    ByteReader(const void* data, size_t size) : m_Data(static_cast<const uint8_t*>(data)), m_Size(size) {}
    bool Bytes(void* out, size_t size)
    {
        if (m_Failed || size > m_Size - m_Offset)
            return Fail();
        std::memcpy(out, m_Data + m_Offset, size);
        m_Offset += size;
        return true;
    }
    uint8_t U8() { uint8_t v = 0; Bytes(&v, 1); return v; }
    uint16_t U16() { uint16_t v = 0; Bytes(&v, 2); return v; }
    uint32_t U32() { uint32_t v = 0; Bytes(&v, 4); return v; }
    int32_t I32() { int32_t v = 0; Bytes(&v, 4); return v; }
    void Floats(float* out, size_t count) { Bytes(out, count * 4); }
    bool Fail() { m_Failed = true; return false; }
    bool Ok() const { return !m_Failed; }
    bool AtEnd() const { return !m_Failed && m_Offset == m_Size; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Offset = 0;
    bool m_Failed = false;
};

bool IsKnownInputType(int32_t type)
{
    return (type >= kSubstanceInputFloat && type <= kSubstanceInputImage) || (type >= kSubstanceInputInt2 && type <= kSubstanceInputInt4);
}

bool IsKnownFormat(int32_t format)
{
    return format == kSubstanceFormatRGBA8 || format == kSubstanceFormatDXT1 || format == kSubstanceFormatPVRTC4 || format == kSubstanceFormatETC1 ||
           format == kSubstanceFormatDXT5;
}

void WriteInput(ByteWriter& out, const SubstanceGraphInput& input)
{
    out.U32(input.uid);
    out.I32(input.type);
    out.U8(input.constant ? 1 : 0);
    out.U16(static_cast<uint16_t>(input.name.size()));
    out.Bytes(input.name.data(), input.name.size());
    out.Floats(input.value, 4);
}

bool ReadInput(ByteReader& in, SubstanceGraphInput& input)
{
    input.uid = in.U32();
    input.type = in.I32();
    input.constant = in.U8() != 0;
    const uint16_t length = in.U16();
    if (!in.Ok() || length > kSubstanceMaxNameLength || !IsKnownInputType(input.type))
        return in.Fail();
    input.name.resize(length);
    in.Bytes(input.name.data(), length);
    in.Floats(input.value, 4);
    return in.Ok();
}

void WriteOutput(ByteWriter& out, const SubstanceGraphOutput& output)
{
    out.U32(output.uid);
    out.I32(output.kind);
    out.U32(output.colorInputA);
    out.U32(output.colorInputB);
    out.Floats(output.colorA, 4);
    out.Floats(output.colorB, 4);
    out.U32(output.cellSize);
    out.I32(output.format);
    out.I32(output.mipCount);
    out.U32(output.derivedFrom);
    out.U8(output.shuffled ? 1 : 0);
    out.U8(output.selected ? 1 : 0);
    out.Bytes(&output.shuffle, sizeof(output.shuffle));
}

bool ReadOutput(ByteReader& in, SubstanceGraphOutput& output)
{
    output.uid = in.U32();
    output.kind = in.I32();
    output.colorInputA = in.U32();
    output.colorInputB = in.U32();
    in.Floats(output.colorA, 4);
    in.Floats(output.colorB, 4);
    output.cellSize = in.U32();
    output.format = in.I32();
    output.mipCount = in.I32();
    output.derivedFrom = in.U32();
    output.shuffled = in.U8() != 0;
    output.selected = in.U8() != 0;
    in.Bytes(&output.shuffle, sizeof(output.shuffle));
    if (!in.Ok() || output.kind < 0 || output.kind >= kSubstanceOutputKindCount || !IsKnownFormat(output.format) || output.mipCount < 0 ||
        output.mipCount > kSubstanceMaxLog2Size + 1 || output.cellSize == 0 || output.cellSize > 4096)
        return in.Fail();
    for (const SubstanceShuffleChannel& channel : output.shuffle.channels)
    {
        if (channel.sourceChannel > 3)
            return in.Fail();
    }
    return true;
}
} // namespace

SubstanceGraphInput* SubstanceGraph::FindInput(uint32_t uid)
{
    for (SubstanceGraphInput& input : inputs)
    {
        if (input.uid == uid)
            return &input;
    }
    return nullptr;
}

const SubstanceGraphInput* SubstanceGraph::FindInputByName(const char* name) const
{
    for (const SubstanceGraphInput& input : inputs)
    {
        if (input.name == name)
            return &input;
    }
    return nullptr;
}

SubstanceGraphOutput* SubstanceGraph::FindOutput(uint32_t uid)
{
    return const_cast<SubstanceGraphOutput*>(static_cast<const SubstanceGraph*>(this)->FindOutput(uid));
}

const SubstanceGraphOutput* SubstanceGraph::FindOutput(uint32_t uid) const
{
    for (const SubstanceGraphOutput& output : outputs)
    {
        if (output.uid == uid)
            return &output;
    }
    return nullptr;
}

uint32_t SubstanceGraph::LargestUID() const
{
    uint32_t largest = 0;
    for (const SubstanceGraphInput& input : inputs)
        largest = input.uid > largest ? input.uid : largest;
    for (const SubstanceGraphOutput& output : outputs)
        largest = output.uid > largest ? output.uid : largest;
    return largest;
}

std::vector<uint8_t> WriteSubstanceGraph(const SubstanceGraph& graph, bool linked)
{
    std::vector<uint8_t> bytes;
    ByteWriter out(bytes);
    out.Bytes(linked ? kSubstanceLinkedMagic : kSubstanceAssemblyMagic, 4);
    out.U32(static_cast<uint32_t>(graph.inputs.size()));
    for (const SubstanceGraphInput& input : graph.inputs)
        WriteInput(out, input);
    out.U32(static_cast<uint32_t>(graph.outputs.size()));
    for (const SubstanceGraphOutput& output : graph.outputs)
        WriteOutput(out, output);
    return bytes;
}

bool ReadSubstanceGraph(const void* data, size_t size, bool linked, SubstanceGraph& graph)
{
    graph = SubstanceGraph();
    if (data == nullptr)
        return false;
    ByteReader in(data, size);
    char magic[4] = {};
    in.Bytes(magic, 4);
    if (!in.Ok() || std::memcmp(magic, linked ? kSubstanceLinkedMagic : kSubstanceAssemblyMagic, 4) != 0)
        return false;
    const uint32_t inputCount = in.U32();
    if (!in.Ok() || inputCount > kSubstanceGraphMaxEntries)
        return false;
    graph.inputs.resize(inputCount);
    for (SubstanceGraphInput& input : graph.inputs)
    {
        if (!ReadInput(in, input))
            return false;
    }
    const uint32_t outputCount = in.U32();
    if (!in.Ok() || outputCount > kSubstanceGraphMaxEntries)
        return false;
    graph.outputs.resize(outputCount);
    for (SubstanceGraphOutput& output : graph.outputs)
    {
        if (!ReadOutput(in, output))
            return false;
    }
    return in.AtEnd();
}
