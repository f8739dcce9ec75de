#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "PlatformLayer/Substance/SubstanceKit.h"

// The kit's own data model, shared by assemblies and linked data.
//
// Byte form (little-endian): magic "KSBA" (assembly) or "KSBL" (linked),
// uint32 input count, the inputs, uint32 output count, the outputs.
// Input: uid u32, type i32, constant u8, name length u16, name bytes, four
// float values. Output: uid u32, kind i32, colour input uids A and B (u32,
// 0 none), colours A and B (four floats each), cell size u32, format i32,
// mip count i32, derived-from uid u32 (0: an original output), shuffled u8,
// selected u8, the shuffle record (16 u32/float fields, flag u32).

enum SubstanceOutputKind : int32_t
{
    kSubstanceOutputSolid = 0,    // colour A
    kSubstanceOutputGradient = 1, // A at the left edge to B at the right
    kSubstanceOutputChecker = 2,  // squares of the cell size, A first
    kSubstanceOutputNoise = 3,    // value noise over cells, A to B, seeded by "$randomseed"
};
constexpr int32_t kSubstanceOutputKindCount = 4;

struct SubstanceGraphInput
{
    uint32_t uid = 0;
    int32_t type = kSubstanceInputFloat4;
    bool constant = false;
    std::string name;
    float value[4] = {0, 0, 0, 0};
};

struct SubstanceGraphOutput
{
    uint32_t uid = 0;
    int32_t kind = kSubstanceOutputSolid;
    uint32_t colorInputA = 0;
    uint32_t colorInputB = 0;
    float colorA[4] = {0, 0, 0, 1};
    float colorB[4] = {1, 1, 1, 1};
    uint32_t cellSize = 4;
    int32_t format = kSubstanceFormatRGBA8;
    int32_t mipCount = 1; // 0: the full chain
    uint32_t derivedFrom = 0;
    bool shuffled = false;
    bool selected = true;
    SubstanceShuffle shuffle{};
};

struct SubstanceGraph
{
    std::vector<SubstanceGraphInput> inputs;
    std::vector<SubstanceGraphOutput> outputs;

    SubstanceGraphInput* FindInput(uint32_t uid);
    const SubstanceGraphInput* FindInputByName(const char* name) const;
    SubstanceGraphOutput* FindOutput(uint32_t uid);
    const SubstanceGraphOutput* FindOutput(uint32_t uid) const;
    // The largest identifier in use by an input or an output.
    uint32_t LargestUID() const;
};

// Names and limits of the byte form.
constexpr char kSubstanceAssemblyMagic[4] = {'K', 'S', 'B', 'A'};
constexpr char kSubstanceLinkedMagic[4] = {'K', 'S', 'B', 'L'};
constexpr uint32_t kSubstanceGraphMaxEntries = 4096;
constexpr uint32_t kSubstanceMaxNameLength = 1024;
// Output sizes are powers of two up to 4096 ("$outputsize" holds log2 width, log2 height).
constexpr int32_t kSubstanceMaxLog2Size = 12;
constexpr int32_t kSubstanceDefaultLog2Size = 4;

std::vector<uint8_t> WriteSubstanceGraph(const SubstanceGraph& graph, bool linked);
// Checks every count, length and enumerated value against the bytes; false
// for anything short, long or out of range.
bool ReadSubstanceGraph(const void* data, size_t size, bool linked, SubstanceGraph& graph);
