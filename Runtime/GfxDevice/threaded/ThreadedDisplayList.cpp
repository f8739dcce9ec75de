/*
 * Replays a recorded command list with fresh parameter values, in two halves. ResolvePatchValues
 * reads each patch's current value from the sheet or the built-in block and appends it to a flat
 * byte array; ApplyPatchValues later copies that array into the recorded bytes. No offsets or
 * sizes travel with the values, so both halves must walk the patch tables in the same order and
 * use the same size for each entry. For that reason a value that can't be found still takes up its
 * full space.
 */
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/DefaultTextures.h"
#include "Runtime/GfxDevice/ShaderDataHooks.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

namespace
{
// Indexed by patch kind, as is kSheetKinds below, so both must follow the enum's order. Resolving
// and applying both take their element sizes from here.
constexpr uint32_t kElementBytes[kPatchKindValueCount] = {4, 16, 64};
constexpr SheetValueKind kSheetKinds[kPatchKindValueCount] = {SheetValueKind::kFloat, SheetValueKind::kVector, SheetValueKind::kMatrix};

// A location packs the name in its low 32 bits and the sheet offset in its high 32:
// 0x0000001000000005 is name 5 at byte offset 16. A high half with its top bit set gives a
// negative offset, meaning none was recorded.
int32_t LocationName(uint64_t location) { return static_cast<int32_t>(static_cast<uint32_t>(location)); }
int32_t LocationOffset(uint64_t location) { return static_cast<int32_t>(static_cast<uint32_t>(location >> 32)); }
// The top two bits of a name select the built-in block and the rest are the index: 0x40000002 is
// kind 1, entry 2. Kind 0 is an ordinary sheet name. -1 has every bit set and would read as kind
// 3, so it is singled out.
uint32_t BuiltinKind(int32_t name) { return name == -1 ? 0 : static_cast<uint32_t>(name) >> 30; }
uint32_t BuiltinIndex(int32_t name) { return static_cast<uint32_t>(name) & 0x3FFFFFFFu; }

// The built-in block a patch of the kind reads, as bytes, and how many entries it has.
const uint8_t* BuiltinBlock(const BuiltinShaderParamValues& builtins, uint32_t kind, size_t& entries, size_t& entryBytes)
{
    switch (kind)
    {
    case 1:
        entries = kBuiltinVectorParamCount;
        entryBytes = sizeof(Vector4f);
        return reinterpret_cast<const uint8_t*>(builtins.vectors);
    case 2:
        entries = kBuiltinMatrixParamCount;
        entryBytes = sizeof(Matrix4x4f);
        return reinterpret_cast<const uint8_t*>(builtins.matrices);
    default:
        entries = kBuiltinTexEnvParamCount;
        entryBytes = sizeof(BuiltinTexEnv);
        return reinterpret_cast<const uint8_t*>(builtins.texEnvs);
    }
}

// Appends exactly arraySize elements whatever is found, since the values after it are located by
// position alone.
void AppendValue(DisplayListPatchKind kind, const DisplayListValuePatch& patch, const ShaderPropertySheet* sheet, const BuiltinShaderParamValues& builtins,
                 dynamic_array<uint8_t>& values)
{
    const uint32_t elementBytes = kElementBytes[kind];
    const size_t start = values.size();
    // Zeroed up front, so elements that nothing below fills read as zero. The target pointer is
    // taken after the resize, which may move the storage.
    values.resize_initialized(start + size_t(patch.arraySize) * elementBytes, 0);
    uint8_t* target = values.data() + start;
    const int32_t name = LocationName(patch.location);
    if (const uint32_t builtinKind = BuiltinKind(name))
    {
        size_t entries = 0, entryBytes = 0;
        const uint8_t* block = BuiltinBlock(builtins, builtinKind, entries, entryBytes);
        // Bytes left from the entry to the end of its block, or 0 for an index past the end. An
        // array of three vectors starting at the second-last entry has 32 bytes available, so 32
        // of its 48 are copied and the third vector stays zero.
        const size_t available = (BuiltinIndex(name) * entryBytes) < entries * entryBytes ? entries * entryBytes - BuiltinIndex(name) * entryBytes : 0;
        std::memcpy(target, block + BuiltinIndex(name) * entryBytes, std::min<size_t>(available, size_t(patch.arraySize) * elementBytes));
        return;
    }
    const ShaderDataHooks& shaderData = GetShaderDataHooks();
    int32_t offset = LocationOffset(patch.location);
    uint32_t stored = patch.sheetArraySize;
    // Without a recorded offset the value is searched for by name in the sheet of this call, so it
    // may be found on one play and missing on the next.
    if (offset < 0 && sheet != nullptr)
        offset = shaderData.findValue(*sheet, name, kSheetKinds[kind], stored);
    uint32_t copied = 0;
    size_t valueBytes = 0;
    const uint8_t* sheetValues = sheet != nullptr ? shaderData.values(*sheet, valueBytes) : nullptr;
    if (sheet != nullptr && offset >= 0 && size_t(offset) < valueBytes)
    {
        // Never past the sheet's values, whatever the recorded offset says.
        const size_t room = (valueBytes - size_t(offset)) / elementBytes;
        // The smallest of the three counts wins. With 70 value bytes, a vector at offset 32 has
        // room for 38 / 16 = 2 elements, so an array of 4 gets 2 and the rest keep their fill.
        copied = static_cast<uint32_t>(std::min<size_t>({size_t(stored), size_t(patch.arraySize), room}));
        std::memcpy(target, sheetValues + offset, size_t(copied) * elementBytes);
    }
    // Sheet matrices that were not supplied become identity instead of zero: with arraySize 3 and
    // one copied, elements 1 and 2 are filled here. Built-in matrices returned earlier and keep
    // their zeros.
    if (kind == kPatchMatrix)
    {
        for (uint32_t element = copied; element < patch.arraySize; ++element)
            std::memcpy(target + size_t(element) * elementBytes, &Matrix4x4f::identity, elementBytes);
    }
}

// Appends three words: the two recorded binding words, then the ID of the texture to bind for this
// play.
void AppendTexture(const DisplayListTexturePatch& patch, const ShaderPropertySheet* sheet, const BuiltinShaderParamValues& builtins,
                   dynamic_array<uint8_t>& values)
{
    uint32_t value[3] = {static_cast<uint32_t>(patch.textureArgument), static_cast<uint32_t>(static_cast<int32_t>(patch.samplerArgument)), 0};
    const int32_t name = LocationName(patch.location);
    const int32_t offset = LocationOffset(patch.location);
    TextureID id = 0;
    int32_t dimension = 0;
    if (BuiltinKind(name) != 0)
    {
        // An index past the block leaves ID and dimension at 0, which ends in the default texture
        // below.
        if (BuiltinIndex(name) < uint32_t(kBuiltinTexEnvParamCount))
        {
            id = builtins.texEnvs[BuiltinIndex(name)].textureID;
            dimension = static_cast<int32_t>(builtins.texEnvs[BuiltinIndex(name)].dimension);
        }
    }
    else if (offset < 0)
    {
        // Unlike plain values, a sheet texture with no recorded offset is not searched for by
        // name; its entry becomes three zero words.
        value[0] = value[1] = 0;
    }
    else if (sheet != nullptr)
    {
        GetShaderDataHooks().textureAt(*sheet, offset, id, dimension);
    }
    // An ID of 0, also the result when no sheet was passed, is replaced by the default texture of
    // the dimension found, so the binding still names a texture.
    if (offset >= 0 || BuiltinKind(name) != 0)
    {
        if (id == 0)
            id = GetDefaultTextureIDForDimension(dimension);
        std::memcpy(&value[2], &id, 4);
    }
    const size_t start = values.size();
    values.resize_uninitialized(start + sizeof(value));
    std::memcpy(values.data() + start, value, sizeof(value));
}

void AppendBuffer(const DisplayListBufferPatch& patch, const ShaderPropertySheet* sheet, dynamic_array<uint8_t>& values)
{
    const ShaderDataHooks& shaderData = GetShaderDataHooks();
    uint32_t value = 0;
    int32_t offset = patch.sheetOffset;
    uint32_t arraySize = 0;
    if (offset < 0 && sheet != nullptr)
        offset = shaderData.findValue(*sheet, patch.name, SheetValueKind::kInt, arraySize);
    size_t valueBytes = 0;
    const uint8_t* sheetValues = sheet != nullptr ? shaderData.values(*sheet, valueBytes) : nullptr;
    // The whole word must lie inside the sheet: with 16 value bytes, offset 12 is the last one
    // read. Otherwise the appended word is 0.
    if (sheet != nullptr && offset >= 0 && size_t(offset) + 4 <= valueBytes)
        std::memcpy(&value, sheetValues + offset, 4);
    const size_t start = values.size();
    values.resize_uninitialized(start + 4);
    std::memcpy(values.data() + start, &value, 4);
}
}

ThreadedDisplayList::ThreadedDisplayList(GfxDeviceClient& client, const void* bytes, uint32_t size, const DisplayListPatchTables& patches)
    : ThreadSharedObject<ThreadedDisplayList>(kMemGfxDevice), m_Client(client)
{
    m_Bytes.resize_uninitialized(size);
    // An empty recording may come with a null pointer, which memcpy must not be given even for
    // zero bytes.
    if (size != 0)
        std::memcpy(m_Bytes.data(), bytes, size);
    for (int kind = 0; kind < kPatchKindValueCount; ++kind)
        m_Patches.values[kind] = patches.values[kind];
    m_Patches.textures = patches.textures;
    m_Patches.buffers = patches.buffers;
    std::memcpy(m_Patches.totals, patches.totals, sizeof(m_Patches.totals));
}

ThreadedDisplayList::~ThreadedDisplayList()
{
    // Gives back the references taken over by HoldCalledList, one for each time a list was added.
    for (ThreadedDisplayList* called : m_CalledLists)
        called->Release();
}

void ThreadedDisplayList::Call(const ShaderPropertySheet* sheet) { m_Client.CallDisplayList(*this, sheet); }

void ThreadedDisplayList::ResolvePatchValues(const ShaderPropertySheet* sheet, const BuiltinShaderParamValues& builtins, dynamic_array<uint8_t>& values) const
{
    // Values go after whatever the array already holds, so the caller has to pass ApplyPatchValues
    // the position where this list's part begins.
    values.reserve(values.size() + m_Patches.ValueBytes());
    for (int kind = 0; kind < kPatchKindValueCount; ++kind)
    {
        for (const DisplayListValuePatch& patch : m_Patches.values[kind])
            AppendValue(static_cast<DisplayListPatchKind>(kind), patch, sheet, builtins, values);
    }
    for (const DisplayListTexturePatch& patch : m_Patches.textures)
        AppendTexture(patch, sheet, builtins, values);
    for (const DisplayListBufferPatch& patch : m_Patches.buffers)
        AppendBuffer(patch, sheet, values);
}

void ThreadedDisplayList::ApplyPatchValues(const uint8_t* values, size_t size)
{
    size_t position = 0;
    auto place = [&](uint64_t offset, size_t bytes) {
        // Values and places are checked against both ends: a bad table must not write outside the list.
        if (position + bytes <= size && offset + bytes <= m_Bytes.size())
            std::memcpy(m_Bytes.data() + offset, values + position, bytes);
        // Advances even when the copy was skipped, so one rejected patch does not shift the later
        // ones: after a two-element float patch the next value is read 8 bytes on, copied or not.
        position += bytes;
    };
    for (int kind = 0; kind < kPatchKindValueCount; ++kind)
    {
        for (const DisplayListValuePatch& patch : m_Patches.values[kind])
            place(patch.offset, size_t(patch.arraySize) * kElementBytes[kind]);
    }
    // The 12 and 4 bytes here must match what AppendTexture and AppendBuffer append.
    for (const DisplayListTexturePatch& patch : m_Patches.textures)
        place(patch.offset, 12);
    for (const DisplayListBufferPatch& patch : m_Patches.buffers)
        place(patch.offset, 4);
}
