#pragma once
// The self-describing binary form of one sub-program: program type,
// keywords, code, channel bindings and parameter layout, as 32-bit
// little-endian words each starting on a multiple of 4 from the blob's start.
#include <cstdint>

#include "Runtime/Core/Strings/String.h"

struct SerializedSubProgram;

constexpr int32_t kSubProgramBlobMagic = 0x0C044F32;

// Binding kinds of the blob's binding records.
enum SubProgramBlobBindingKind : int32_t
{
    kBlobBindingTexture = 0,
    kBlobBindingConstantBuffer = 1,
    kBlobBindingBuffer = 2,
    kBlobBindingUAV = 3,
    kBlobBindingSampler = 4,
};

// The program type of a blob that has at least 8 bytes and the magic, else 0.
int32_t GetBlobGpuProgramType(const uint8_t* begin, const uint8_t* end);
// A new record filled from the blob (the caller deletes it), or null when
// the blob is malformed; never a partial record. Keyword names are
// registered in the keyword map. Any thread.
SerializedSubProgram* ReadSubProgramBlob(const uint8_t* begin, const uint8_t* end);
// One length-prefixed string padded to 4; false, cursor unchanged, when the
// blob ends too early.
bool ReadBlobString(const uint8_t*& cursor, const uint8_t* end, core::string& out);
