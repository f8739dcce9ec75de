/*
 * Loads GI files named by hash into their runtime objects, and frees those objects together with
 * the working memory sized from them. Each file reader hands ReadGIFile a callback; ReadGIFile
 * builds the name, opens the file through OpenGIFile and runs the callback on a KestuGeoStream
 * over it. The callback fills the caller's slot and reports failure as false. CreateWorkingBuffers
 * has to come after the input workspace, radiosity core and cluster albedo are loaded, because it
 * takes its sizes from them. The release functions null what they free, so a structure can be
 * released twice or filled again.
 */
#include "Runtime/GI/Enlighten/RadiosityData.h"

#include <cstring>

#include "PlatformLayer/Enlighten/EnlightenData.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/GUID.h"
#include "Runtime/GI/Enlighten/ProbeSetPositions.h"

namespace
{
// Unbuffered transfers go in calls of at most this many bytes.
constexpr uint64_t kMaxTransfer = 0x20000000;

// Indexed by variant 0 to 5; GetVariantName does the range check, so go through it rather than
// reading the table directly.
const char* const kVariantNames[] = {"ref", "sse", "nil", "nil", "nil", "neo"};

// The folder without its last component ("a/b/c" gives "a/b").
core::string ParentFolder(const core::string& folder)
{
    // Trailing slashes are skipped first, so "a/b/c/" also gives "a/b" instead of "a/b/c".
    size_t end = folder.size();
    while (end > 0 && folder[end - 1] == '/')
        --end;
    size_t slash = folder.rfind('/', end == 0 ? 0 : end - 1);
    // A single component has no parent and gives an empty string.
    if (slash == core::string::npos)
        return core::string();
    return folder.substr(0, slash);
}

core::string KindSuffix(const char* kind, int32_t variant)
{
    // The variant is appended whenever the record-less variant name is set,
    // which it always is.
    if (*GetRecordVariantName(nullptr) == '\0')
        return kind;
    // Kind "iws" with variant 1 becomes "iws.sse", so builds for different variants of one hash
    // sit side by side.
    return Format("%s.%s", kind, GetVariantName(variant));
}

// Opens the named file of the kind, runs the read and reports its failure;
// true with an empty slot when quiet.
template <typename Read>
bool ReadGIFile(const core::string& folder, const Hash128& hash, const core::string& suffix, uint32_t flags, Read&& read)
{
    // Quiet suppresses both messages, but the two failures still differ: a file that can't be
    // opened returns false, one that opens but fails to parse returns true with whatever the
    // callback left in the slot. Callers must therefore test the slot, not just the result.
    bool quiet = (flags & kGIReadQuiet) != 0;
    core::string name = MakeGIFileName(hash, suffix.c_str());
    FileAccessor accessor;
    // On this path the callback has not run, so the caller's slot keeps its former value.
    if (!OpenGIFile(accessor, folder, name, quiet))
        return false;
    KestuGeoStream stream(accessor);
    bool read_ok = read(stream);
    accessor.Close();
    if (read_ok || quiet)
        return true;
    ErrorString(Format("Failed reading from: '%s'.\n", name.c_str()).c_str());
    return false;
}

// Taking the pointer by reference lets the caller's slot be nulled along with the free, which
// makes a second call harmless.
void FreeGI(void*& block)
{
    if (block != nullptr)
        FreeWithLabel(block, kMemGI);
    block = nullptr;
}
template <typename T>
void FreeGI(T*& block)
{
    // A typed pointer can't bind to void*&, so it goes through a local. Because raw is exactly
    // void*, the call picks the plain overload above and does not recurse; the caller's own slot
    // then has to be nulled separately.
    void* raw = block;
    FreeGI(raw);
    block = nullptr;
}
} // namespace

// Index -1 and index 5 both give "neo", 0 gives "ref", 1 gives "sse", and everything else gives
// "nil".
const char* GetVariantName(int32_t index)
{
    if (index == -1)
        return "neo";
    if (index < 0 || index > 5)
        return "nil";
    return kVariantNames[index];
}

const char* GetRecordVariantName(const int32_t* variantIndex)
{
    return variantIndex == nullptr ? "ref" : GetVariantName(*variantIndex);
}

core::string MakeGIFileName(const Hash128& hash, const char* suffix)
{
    // The first two hash digits serve as a subfolder, so a hash beginning "3f" is found at
    // "3f/3f....suffix".
    core::string digits = Hash128ToString(hash.bytes);
    return Format("%s/%s.%s", digits.substr(0, 2).c_str(), digits.c_str(), suffix);
}

core::string GetGIFilePath(const core::string& folder, const core::string& fileName)
{
    // The separator is added only when the folder is non-empty and lacks one, so an empty folder
    // leaves the name relative.
    core::string joined = folder.empty() || folder.back() == '/' ? folder + fileName : folder + "/" + fileName;
    return GetFileSystem().ResolvePath(joined.c_str());
}

bool OpenGIFile(FileAccessor& accessor, const core::string& folder, const core::string& fileName, bool quiet)
{
    if (accessor.Open(GetGIFilePath(folder, fileName).c_str(), kFileModeRead))
        return true;
    if (std::strncmp(folder.c_str(), "archive:/", 9) == 0)
    {
        // The accessor is reused for the second attempt, so it is closed first. Two components are
        // dropped: "archive:/x/y/z" leads to "archive:/x/Lightmaps".
        accessor.Close();
        core::string lightmaps = ParentFolder(ParentFolder(folder)) + "/Lightmaps";
        if (accessor.Open(GetGIFilePath(lightmaps, fileName).c_str(), kFileModeRead))
            return true;
    }
    if (!quiet)
        ErrorString(Format("Failed opening GI file: '%s'.\n", fileName.c_str()).c_str());
    return false;
}

// Returns the full count or 0, never a partial count. Small requests are served from the window
// and the rest go straight to the file. A failed direct read may already have advanced m_Position
// and written part of the destination.
size_t KestuGeoStream::Read(void* destination, size_t size, size_t count)
{
    uint64_t n = static_cast<uint64_t>(size) * count;
    if (n == 0)
        return 0;
    auto inWindow = [&] { return m_Position >= m_WindowOffset && m_Position + n <= m_WindowOffset + m_WindowSize; };
    uint64_t block = m_Position & ~(kWindowSize - 1);
    // The window is loaded only if the first and last byte share one aligned 4096-byte block. At
    // position 5000, 100 bytes fall in block 4096 and are buffered; at position 4090, 10 bytes end
    // at 4099, cross into the next block and are read directly.
    if (!inWindow() && ((m_Position + n - 1) & ~(kWindowSize - 1)) == block)
    {
        uint64_t got = 0;
        if (!m_Accessor.ReadAt(block, kWindowSize, m_Window, &got))
        {
            // The buffer contents are unknown after a failed load, so the window is emptied to
            // keep later reads from matching it.
            m_WindowSize = 0;
            m_Ok = 0;
            return 0;
        }
        m_WindowOffset = block;
        m_WindowSize = got;
    }
    // Tested again because a block at the file's end can come back shorter than 4096 bytes; a
    // request beyond what was loaded falls through to the direct loop.
    if (inWindow())
    {
        std::memcpy(destination, m_Window + (m_Position - m_WindowOffset), n);
        m_Position += n;
        return count;
    }
    auto* out = static_cast<uint8_t*>(destination);
    // A transfer may return fewer bytes than asked, so the loop continues from what actually
    // arrived until n bytes are in.
    for (uint64_t done = 0; done < n;)
    {
        uint64_t take = n - done < kMaxTransfer ? n - done : kMaxTransfer;
        uint64_t got = 0;
        bool ok = m_Accessor.ReadAt(m_Position, take, out + done, &got);
        if (got == 0)
        {
            // Nothing more to read: a short file or a failing one.
            (void)ok;
            m_Ok = 0;
            return 0;
        }
        done += got;
        m_Position += got;
    }
    // Set only at the file's end, not after every unbuffered read.
    if (m_Position >= m_Accessor.Size())
        m_End = 1;
    return count;
}

bool KestuGeoStream::FlushWindow()
{
    if (m_WindowSize == 0)
        return true;
    // A short write counts as failure, even when the accessor reports success.
    uint64_t written = 0;
    return m_Accessor.WriteAt(m_WindowOffset, m_WindowSize, m_Window, &written) && written == m_WindowSize;
}

size_t KestuGeoStream::Write(const void* source, size_t size, size_t count)
{
    uint64_t n = static_cast<uint64_t>(size) * count;
    if (n == 0)
        return 0;
    // A write may join the window if it starts inside it or exactly at its end, since a later
    // start would leave a gap of bytes nobody wrote, and if it ends within the 4096-byte capacity.
    // With 4000 bytes held from offset 0, a 200-byte write would reach 4200, so the window is
    // flushed and restarts at 4000.
    bool extends = m_Position >= m_WindowOffset && m_Position + n <= m_WindowOffset + kWindowSize &&
                   m_Position <= m_WindowOffset + m_WindowSize;
    if (!extends)
    {
        if (!FlushWindow())
        {
            m_Ok = 0;
            return 0;
        }
        m_WindowOffset = m_Position;
        m_WindowSize = 0;
    }
    if (m_Position + n <= m_WindowOffset + kWindowSize)
    {
        std::memcpy(m_Window + (m_Position - m_WindowOffset), source, n);
        uint64_t end = m_Position + n - m_WindowOffset;
        // Rewriting bytes in the middle must not shrink the window, so the size only grows.
        if (end > m_WindowSize)
            m_WindowSize = end;
        m_Position += n;
        return count;
    }
    // Only writes larger than the whole window get here; the earlier bytes were flushed above, so
    // file order is kept.
    const auto* in = static_cast<const uint8_t*>(source);
    for (uint64_t done = 0; done < n;)
    {
        uint64_t take = n - done < kMaxTransfer ? n - done : kMaxTransfer;
        uint64_t written = 0;
        if (!m_Accessor.WriteAt(m_Position, take, in + done, &written) || written == 0)
        {
            m_Ok = 0;
            return 0;
        }
        done += written;
        m_Position += written;
    }
    // The window no longer follows the position; start afresh there.
    m_WindowOffset = m_Position;
    m_WindowSize = 0;
    return count;
}

uint64_t KestuGeoStream::BytesLeft()
{
    uint64_t size = m_Accessor.Size();
    // A position sought past the end gives 0 instead of wrapping around.
    return m_Position < size ? size - m_Position : 0;
}

bool ReadChartMap(ChartMap& map, KestuGeoStream& stream)
{
    int32_t width = 0, height = 0;
    if (stream.Read(&width, 4, 1) != 1 || stream.Read(&height, 4, 1) != 1)
        return false;
    // An empty map is valid: it succeeds and leaves the map's fields as they were, so a new
    // ChartMap keeps null values.
    if (width <= 0 || height <= 0)
        return true;
    // 64-bit area, checked against the file before anything is allocated.
    uint64_t count = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    // Dividing the bytes left avoids overflow in count * 4. Two positive 32-bit sides multiply to
    // less than 2^62, so the area itself fits.
    if (count > stream.BytesLeft() / 4)
        return false;
    if (map.values != nullptr)
        FreeWithLabel(map.values, kMemGI);
    map.values = static_cast<int32_t*>(KESTU_MALLOC_ALIGNED(kMemGI, count * 4, 16));
    map.width = width;
    map.height = height;
    // If this read falls short, the map still owns its block, and the caller frees it through
    // FreeChartMap.
    return stream.Read(map.values, 4, count) == count;
}

bool ProbeSetPositions::Read(KestuGeoStream& stream)
{
    uint32_t count = 0;
    if (stream.Read(&count, 4, 1) != 1)
        return false;
    // With 40 bytes left, at most 2 records of 16 bytes are accepted.
    if (count > stream.BytesLeft() / sizeof(ProbePosition))
        return false;
    positions.resize_uninitialized(count);
    return count == 0 || stream.Read(positions.data(), sizeof(ProbePosition), count) == count;
}

void FreeChartMap(ChartMap* map)
{
    if (map == nullptr)
        return;
    FreeGI(map->values);
    delete map;
}

// The slot is overwritten without freeing what it held, so it must not own an object on entry.
// This goes for the other file readers too.
bool ReadInputWorkspaceFile(Enlighten::InputWorkspace*& result, const core::string& folder, const Hash128& hash, int32_t variant, uint32_t flags)
{
    return ReadGIFile(folder, hash, KindSuffix("iws", variant), flags, [&](KestuGeoStream& stream) {
        result = Enlighten::ReadInputWorkspace(stream);
        return result != nullptr;
    });
}

bool ReadVisibilityDataFile(void*& result, const core::string& folder, const Hash128& hash, int32_t, uint32_t flags)
{
    return ReadGIFile(folder, hash, "vis", flags, [&](KestuGeoStream& stream) {
        result = nullptr;
        uint32_t length = 0;
        // The block is stored as a 32-bit length followed by that many bytes; the length is
        // checked before it decides an allocation.
        if (stream.Read(&length, 4, 1) != 1 || length > stream.BytesLeft())
            return false;
        void* block = KESTU_MALLOC_ALIGNED(kMemGI, length, 16);
        if ((length != 0 && stream.Read(block, 1, length) != length) || !stream.IsOk())
        {
            FreeGI(block);
            return false;
        }
        // The slot is set only after the whole block has arrived, so on a failed read it stays
        // null.
        result = block;
        return true;
    });
}

bool ReadClusterAlbedoWorkspaceFile(Enlighten::ClusterAlbedoWorkspaceMaterialData*& result, const core::string& folder, const Hash128& hash,
                                    int32_t, uint32_t flags)
{
    return ReadGIFile(folder, hash, "caw", flags, [&](KestuGeoStream& stream) {
        result = Enlighten::ReadClusterAlbedoWorkspaceMaterialData(stream);
        return result != nullptr;
    });
}

bool ReadRadSystemCoreFile(Enlighten::RadSystemCore*& result, const core::string& folder, const Hash128& hash, int32_t variant, uint32_t flags)
{
    return ReadGIFile(folder, hash, KindSuffix("rsc", variant), flags, [&](KestuGeoStream& stream) {
        result = Enlighten::ReadRadSystemCore(stream);
        return result != nullptr;
    });
}

bool ReadRGBXTextureFile(Enlighten::GeoRGBXTexture*& result, const core::string& folder, const Hash128& hash, int32_t, uint32_t flags)
{
    return ReadGIFile(folder, hash, "rgb", flags, [&](KestuGeoStream& stream) {
        result = new Enlighten::GeoRGBXTexture();
        if (Enlighten::ReadRGBXTexture(*result, stream))
            return true;
        delete result;
        // Nulled after the delete because a quiet read reports true, and the slot is then the
        // caller's sole sign of failure.
        result = nullptr;
        return false;
    });
}

bool ReadChartMapFile(ChartMap*& result, const core::string& folder, const Hash128& hash, int32_t, uint32_t flags)
{
    return ReadGIFile(folder, hash, "ecm", flags, [&](KestuGeoStream& stream) {
        result = new ChartMap();
        if (ReadChartMap(*result, stream))
            return true;
        // FreeChartMap rather than a plain delete, since a read that broke off midway may already
        // have allocated the values.
        FreeChartMap(result);
        result = nullptr;
        return false;
    });
}

bool ReadRadProbeSetCoreFile(Enlighten::RadProbeSetCore*& result, const core::string& folder, const Hash128& hash, int32_t variant, uint32_t flags)
{
    return ReadGIFile(folder, hash, KindSuffix("rpc", variant), flags, [&](KestuGeoStream& stream) {
        result = Enlighten::ReadRadProbeSetCore(stream);
        return result != nullptr;
    });
}

bool ReadProbeSetPositionsFile(ProbeSetPositions*& result, const core::string& folder, const Hash128& hash, int32_t, uint32_t flags)
{
    return ReadGIFile(folder, hash, "pos", flags, [&](KestuGeoStream& stream) {
        result = new ProbeSetPositions();
        if (result->Read(stream))
            return true;
        delete result;
        result = nullptr;
        return false;
    });
}

// Frees just what can be rebuilt by CreateWorkingBuffers, plus the emission overrides; the loaded
// file data stays.
void ReleaseWorkingBuffers(RadiosityData& data)
{
    FreeGI(data.dynamicMaterialWorkspace);
    FreeGI(data.albedoBuffer);
    FreeGI(data.emissiveBuffer);
    FreeGI(data.albedoTextureData);
    FreeGI(data.emissiveTextureData);
    data.dynamicEmission.clear();
}

void ReleaseRadiosityData(RadiosityData& data)
{
    delete data.inputWorkspace;
    data.inputWorkspace = nullptr;
    FreeGI(data.visibilityData);
    delete data.radiosityCore;
    data.radiosityCore = nullptr;
    delete data.clusterAlbedo;
    data.clusterAlbedo = nullptr;
    delete data.rgbxTexture;
    data.rgbxTexture = nullptr;
    FreeChartMap(data.chartMap);
    data.chartMap = nullptr;
    ReleaseWorkingBuffers(data);
}

// Returns false before allocating anything if one of the three sources is missing.
bool CreateWorkingBuffers(RadiosityData& data)
{
    if (data.radiosityCore == nullptr || data.clusterAlbedo == nullptr || data.inputWorkspace == nullptr)
        return false;
    auto make = [](void*& slot, size_t size) {
        // A block that exists is kept whatever its size, so call ReleaseWorkingBuffers first when
        // the workspace or cluster albedo has been replaced.
        if (slot == nullptr)
        {
            // A size of zero still gets 16 bytes, so a filled slot is not null.
            slot = KESTU_MALLOC_ALIGNED(kMemGI, size == 0 ? 16 : size, 16);
            std::memset(slot, 0, size == 0 ? 16 : size);
        }
    };
    make(data.dynamicMaterialWorkspace, Enlighten::CalcDynamicMaterialWorkspaceSize(*data.clusterAlbedo));
    make(data.albedoBuffer, Enlighten::CalcAlbedoBufferSize(*data.inputWorkspace));
    make(data.emissiveBuffer, Enlighten::CalcEmissiveBufferSize(*data.inputWorkspace));
    int32_t width = 0, height = 0;
    Enlighten::GetTextureSize(*data.radiosityCore, width, height);
    // Four bytes per texel, so 64 x 32 needs 8192; a negative side counts as 0.
    size_t bytes = static_cast<size_t>(width > 0 ? width : 0) * static_cast<size_t>(height > 0 ? height : 0) * 4;
    for (uint8_t** texture : {&data.albedoTextureData, &data.emissiveTextureData})
    {
        // Unlike the buffers above, the textures are remade and cleared on each call.
        FreeGI(*texture);
        *texture = static_cast<uint8_t*>(KESTU_MALLOC_ALIGNED(kMemGI, bytes == 0 ? 16 : bytes, 16));
        std::memset(*texture, 0, bytes == 0 ? 16 : bytes);
    }
    return true;
}

void ReleaseProbeSetData(ProbeSetData& data)
{
    delete data.core;
    data.core = nullptr;
    delete data.positions;
    data.positions = nullptr;
}
