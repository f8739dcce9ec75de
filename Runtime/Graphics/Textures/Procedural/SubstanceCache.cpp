/*
 * Keeps generated texture images on disk, one LZ4-compressed file per output in a folder named
 * from the material's cache key. An index in the folder lists the files; reading and writing both
 * start from it, drop entries that lie outside the folder and write it back. Reading reports which
 * outputs it found, and writing takes that set so as to store only the others. An input changed in
 * a cached mode turns both off, and a folder with no files left is deleted.
 */
#include "Runtime/Graphics/Textures/Procedural/SubstanceCache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <lz4.h>
#include <sys/xattr.h>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Files/DiskCache/CacheRegistry.h"
#include "Runtime/Files/DiskCache/DiskCache.h"
#include "Runtime/Files/DiskCache/DiskCacheInfo.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/Graphics/Textures/Procedural/SubstanceSystem.h"

namespace
{
namespace fs = std::filesystem;

// unique_ptr does not call its deleter for null, so a failed fopen never reaches fclose.
struct FileCloser
{
    void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// An index that cannot be read gives an empty list, the same as a folder without entries.
std::vector<std::string> ListedNames(const std::string& folder)
{
    std::vector<core::string> listed;
    std::vector<std::string> names;
    if (ReadItemInfo(folder.c_str(), nullptr, &listed))
    {
        for (const core::string& name : listed)
            names.emplace_back(name.c_str());
    }
    return names;
}

void WriteIndex(const std::string& folder, const std::vector<std::string>& names)
{
    std::vector<core::string> listed;
    for (const std::string& name : names)
        listed.emplace_back(name.c_str());
    WriteItemInfo(folder.c_str(), listed, static_cast<int32_t>(DiskCacheNow()));
}

// Compares exact strings, so the path must be built as the listed one was: folder, slash, file
// name.
void RemoveName(std::vector<std::string>& names, const std::string& path) { names.erase(std::remove(names.begin(), names.end(), path), names.end()); }

// Deletes a failed file, but only one the folder owns.
void DeleteCacheFile(const std::string& path, const std::string& folder)
{
    if (IsPathInsideCacheFolder(path, folder))
    {
        // The error_code overload does not throw, so a file that was never created is no problem
        // here.
        std::error_code ignored;
        fs::remove(path, ignored);
    }
}

void DeleteFolder(const std::string& folder)
{
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

uint64_t ExpectedSize(const SubstanceGeneratedImage& image, int32_t textureFormat)
{
    // A mip count of 0 stands for the full chain down from the image's size.
    const int32_t mips = image.MipCount() != 0 ? image.MipCount() : CalculateMipMapCount3D(image.Width(), image.Height(), 1);
    return ComputeMipChainSize(image.Width(), image.Height(), static_cast<TextureFormat>(textureFormat), mips);
}

template <class T>
bool ReadAt(FILE* file, long offset, T& value)
{
    return std::fseek(file, offset, SEEK_SET) == 0 && std::fread(&value, sizeof(T), 1, file) == 1;
}
} // namespace

// Writes each byte in decimal without padding or separators: 7, 0, 255 gives 70255. The name's
// length therefore varies with the key.
std::string SubstanceCacheFolderDigits(const uint8_t key[kSubstanceCacheKeySize])
{
    std::string digits;
    for (int32_t i = 0; i < kSubstanceCacheKeySize; ++i)
        digits += std::to_string(static_cast<int>(key[i]));
    return digits;
}

std::string SubstanceCacheFileName(uint32_t archiveUID) { return Format("%u.cache", archiveUID).c_str(); }

// Returns an empty string when no cache is active, which callers take as the sign to do nothing.
std::string GetCacheFolderName(const ProceduralMaterialData& data)
{
    DiskCache* cache = GetCacheRegistry().GetActiveCache();
    if (cache == nullptr)
        return std::string();
    return cache->GetItemPath(SubstanceCacheFolderDigits(data.cacheKey).c_str(), true).c_str();
}

// Accepts only direct children of the folder. The comparison is on text, so the file need not
// exist: a/b/../c/1.cache becomes a/c/1.cache and does not belong to a/b. The folder must come
// without a trailing slash, since that would survive normalising and match no parent path.
bool IsPathInsideCacheFolder(const std::string& path, const std::string& folder)
{
    if (folder.empty())
        return false;
    const fs::path normal = fs::path(path).lexically_normal();
    const fs::path base = fs::path(folder).lexically_normal();
    return normal.parent_path() == base && normal.filename() != "." && normal.filename() != "..";
}

// Sets path before anything can fail, so the caller can delete the file after a false result. With
// headerOnly, only the magic number and the file length are checked and images is left alone.
bool ReadCacheFile(const ProceduralMaterialData& data, std::string& path, SubstanceImageMap& images, const std::string& folder,
                   const SubstanceOutputDesc& output, bool headerOnly)
{
    (void)data;
    path = folder + "/" + SubstanceCacheFileName(output.ArchiveUID());
    File file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    uint32_t magic = 0;
    uint32_t compressed = 0;
    bool ok = ReadAt(file.get(), 0, magic) && ReadAt(file.get(), 12, compressed);
    ok = ok && std::fseek(file.get(), 0, SEEK_END) == 0;
    const long length = ok ? std::ftell(file.get()) : -1;
    // The length must be exactly header plus payload, so a truncated file fails here. The sum is
    // done in 64 bits because a large 32-bit size could wrap.
    ok = ok && magic == kSubstanceCacheMagic && length >= 0 && static_cast<uint64_t>(length) == uint64_t{compressed} + kSubstanceCacheHeaderSize;
    if (headerOnly || !ok)
        return ok;
    uint8_t header[kSubstanceCacheHeaderSize];
    uint32_t uncompressed = 0;
    // Goes back from the end of the file and leaves the position just after the header, where the
    // payload read below begins.
    ok = std::fseek(file.get(), 0, SEEK_SET) == 0 && std::fread(header, sizeof(header), 1, file.get()) == 1;
    std::memcpy(&uncompressed, header + 16, 4);
    uint16_t width = 0;
    uint16_t height = 0;
    std::memcpy(&width, header + 4, 2);
    std::memcpy(&height, header + 6, 2);
    SubstanceGeneratedImage image;
    image.packed = SubstanceGeneratedImage::Pack(width, height, header[8], header[9], header[10]);
    // The bytes must be the mip chain the header describes before anything
    // is sized from them.
    const int32_t textureFormat = SubstanceKitFormatToTextureFormat(header[8]);
    // LZ4_compressBound is the most that compression can produce for this size, so a larger
    // compressed size is refused before memory is allocated. The input is capped because the bound
    // is defined only up to LZ4_MAX_INPUT_SIZE.
    ok = ok && compressed != 0 && uncompressed != 0 && textureFormat >= 0 && uncompressed == ExpectedSize(image, textureFormat) &&
         compressed <= static_cast<uint32_t>(LZ4_compressBound(static_cast<int>(std::min<uint32_t>(uncompressed, LZ4_MAX_INPUT_SIZE))));
    if (!ok)
        return false;
    void* temporary = AllocateWithLabel(compressed, 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (temporary == nullptr)
        return false;
    ok = std::fread(temporary, compressed, 1, file.get()) == 1;
    image.pixels = ok ? SubstanceOnMalloc(uncompressed, 16) : nullptr;
    // LZ4_decompress_safe does not write beyond the given capacity and returns the byte count, or
    // a negative number on error. Anything but the exact size is a failure.
    ok = ok && image.pixels != nullptr &&
         LZ4_decompress_safe(static_cast<const char*>(temporary), static_cast<char*>(image.pixels), static_cast<int>(compressed),
                             static_cast<int>(uncompressed)) == static_cast<int>(uncompressed);
    FreeWithLabel(temporary, kMemTempAlloc);
    if (!ok)
    {
        // A failed read leaves no entry behind.
        SubstanceFreeImage(image.pixels);
        return false;
    }
    SubstanceGeneratedImage& entry = images[output.texture];
    // The map holds raw pixel pointers, so those of an earlier entry are freed before being
    // overwritten. The new pixels then belong to the map.
    SubstanceFreeImage(entry.pixels);
    entry = image;
    return true;
}

// True only if every output that has a texture was read. Partial results are still handed over:
// with one bad file among four, images and readOutputs hold the other three and the answer is
// false.
bool ReadCachedOutputs(const ProceduralMaterialData& data, SubstanceImageMap& images, std::set<uint32_t>& readOutputs)
{
    if (!IsCachedLoadingBehavior(data.loadingBehavior) || data.Has(kProceduralInputsChangedInCacheMode))
        return false;
    const std::string folder = GetCacheFolderName(data);
    if (folder.empty())
        return false;
    std::vector<std::string> names = ListedNames(folder);
    if (names.empty())
        return false;
    SubstanceImageMap read;
    bool answer = true;
    for (const SubstanceOutputDesc& output : data.outputs)
    {
        if (output.texture == kInstanceIDNone)
            continue;
        std::string path;
        if (ReadCacheFile(data, path, read, folder, output, false))
        {
            readOutputs.insert(output.ArchiveUID());
            continue;
        }
        // The bad file and its index entry go together, so a later write can store that output
        // afresh.
        DeleteCacheFile(path, folder);
        RemoveName(names, path);
        answer = false;
    }
    // Entries that do not name a file of this folder are neither read nor kept.
    names.erase(std::remove_if(names.begin(), names.end(), [&](const std::string& name) { return !IsPathInsideCacheFolder(name, folder); }),
                names.end());
    // The caller's old pixels are freed before the swap, as the local map then goes out of scope
    // without freeing them.
    for (auto& entry : images)
        SubstanceFreeImage(entry.second.pixels);
    images.swap(read);
    if (names.empty())
    {
        DeleteFolder(folder);
        return false;
    }
    WriteIndex(folder, names);
    if (DiskCache* cache = GetCacheRegistry().GetActiveCache())
        cache->TouchEntry(folder.c_str(), DiskCacheNow());
    return answer;
}

bool WriteCacheFile(const ProceduralMaterialData& data, std::string& path, const std::string& folder, const SubstanceOutputDesc& output,
                    const SubstanceGeneratedImage& image)
{
    (void)data;
    path = folder + "/" + SubstanceCacheFileName(output.ArchiveUID());
    std::error_code ignored;
    // An output already uploaded keeps its existing file. Returning true makes the caller keep the
    // name in the index.
    if (fs::exists(path, ignored) && (output.uploadState == kSubstanceUploadBaked || output.uploadState == kSubstanceUploadGenerated))
        return true;
    const int32_t textureFormat = SubstanceKitFormatToTextureFormat(image.KitFormat());
    const uint64_t size = textureFormat >= 0 ? ExpectedSize(image, textureFormat) : 0;
    // Checked before the file is opened, since opening for writing would already truncate an
    // existing file. LZ4 takes its input size as an int with this upper limit.
    if (size == 0 || size > LZ4_MAX_INPUT_SIZE || image.pixels == nullptr)
        return false;
    const uint32_t u = static_cast<uint32_t>(size);
    File file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return false;
    // With a buffer of this size, compression cannot fail for lack of room.
    const int bound = LZ4_compressBound(static_cast<int>(u));
    void* buffer = AllocateWithLabel(static_cast<size_t>(bound), 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    bool ok = false;
    if (buffer == nullptr)
        ErrorString(Format("Could not allocate %d bytes for cache data compression", bound));
    else
    {
        const int c = LZ4_compress_default(static_cast<const char*>(image.pixels), static_cast<char*>(buffer), static_cast<int>(u), bound);
        // Space is requested only now, because the compressed size is not known earlier. A refusal
        // leaves ok false.
        DiskCache* cache = GetCacheRegistry().GetActiveCache();
        if (c <= 0)
            ErrorString("LZ4 compression failure during cache data compression");
        else if (cache != nullptr && cache->EnsureSpace(static_cast<uint64_t>(c) + kSubstanceCacheHeaderSize))
        {
            // The offsets must match ReadCacheFile: magic at 0, width at 4, height at 6, format at
            // 8, passed byte at 9, mip count at 10, compressed size at 12, uncompressed size at
            // 16. Bytes not set stay zero.
            uint8_t header[kSubstanceCacheHeaderSize] = {};
            const uint32_t magic = kSubstanceCacheMagic;
            const uint16_t width = static_cast<uint16_t>(image.Width());
            const uint16_t height = static_cast<uint16_t>(image.Height());
            const uint32_t compressed = static_cast<uint32_t>(c);
            std::memcpy(header, &magic, 4);
            std::memcpy(header + 4, &width, 2);
            std::memcpy(header + 6, &height, 2);
            header[8] = static_cast<uint8_t>(image.KitFormat());
            header[9] = image.PassedByte();
            header[10] = static_cast<uint8_t>(image.MipCount());
            std::memcpy(header + 12, &compressed, 4);
            std::memcpy(header + 16, &u, 4);
            ok = std::fwrite(header, sizeof(header), 1, file.get()) == 1 && std::fwrite(buffer, compressed, 1, file.get()) == 1;
            if (!ok)
                ErrorString("Error while writing compressed cache data");
        }
        FreeWithLabel(buffer, kMemTempAlloc);
    }
    // Closed here so that buffered bytes reach the file before the attribute is set and the caller
    // measures its size.
    file.reset();
    // Generated data is not worth a device backup.
    const uint8_t exclude = 1;
    // The result is not checked: a file system without extended attributes does not make the write
    // fail.
    setxattr(path.c_str(), "user.com.apple.MobileBackup", &exclude, 1, 0);
    return ok;
}

// Stores the images that did not come from the cache, then registers the folder's total size. The
// images stay the caller's. Once it has succeeded, the written flag makes later calls return at
// once.
void WriteCachedOutputs(ProceduralMaterialData& data, const SubstanceImageMap& generated, const std::set<uint32_t>& readOutputs)
{
    if (!IsCachedLoadingBehavior(data.loadingBehavior) || data.Has(kProceduralCacheWritten) || data.Has(kProceduralInputsChangedInCacheMode))
        return;
    const std::string folder = GetCacheFolderName(data);
    if (folder.empty())
        return;
    // Starts from the existing index so that files read earlier stay listed and are counted in the
    // total.
    std::vector<std::string> names = ListedNames(folder);
    names.erase(std::remove_if(names.begin(), names.end(), [&](const std::string& name) { return !IsPathInsideCacheFolder(name, folder); }),
                names.end());
    for (const auto& entry : generated)
    {
        const SubstanceOutputDesc* output = nullptr;
        for (const SubstanceOutputDesc& candidate : data.outputs)
        {
            if (candidate.texture == entry.first)
            {
                output = &candidate;
                break;
            }
        }
        // Skips images whose texture no longer belongs to an output, and outputs just read from
        // disk.
        if (output == nullptr || readOutputs.count(output->ArchiveUID()) != 0)
            continue;
        std::string path;
        if (WriteCacheFile(data, path, folder, *output, entry.second))
        {
            // A rewritten file may already be listed; a second entry would count its bytes twice
            // below.
            if (std::find(names.begin(), names.end(), path) == names.end())
                names.push_back(path);
        }
        else
        {
            // A failed write can leave a partial file, which must not stay on disk or in the
            // index.
            DeleteCacheFile(path, folder);
            RemoveName(names, path);
        }
    }
    // Returns without setting the written flag, so a later call tries again.
    if (names.empty())
    {
        DeleteFolder(folder);
        return;
    }
    uint64_t used = 0;
    for (const std::string& name : names)
    {
        std::error_code error;
        const uintmax_t size = fs::file_size(name, error);
        // The total covers old and new files alike: 3000 and 5000 bytes register as 8000. A file
        // whose size cannot be read adds 0.
        used += error ? 0 : static_cast<uint64_t>(size);
    }
    if (DiskCache* cache = GetCacheRegistry().GetActiveCache())
        cache->AddEntry(folder.c_str(), used);
    WriteIndex(folder, names);
    data.Set(kProceduralCacheWritten);
}
