#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "Runtime/Graphics/Textures/Procedural/SubstanceTypes.h"

// Generation cache files of materials in loading behaviours 4 and 5: one
// folder per material in the engine cache, one LZ4-compressed image per
// output ("%u.cache"). Worker thread (and tests).
//
// File layout: magic 0xF0000D01, width u16, height u16, kit format u8, the
// image's passed byte u8, mip count u8 (0 the full chain), a reserved byte,
// compressed size c u32, uncompressed size u u32, then c bytes.

using SubstanceImageMap = std::map<InstanceID, SubstanceGeneratedImage>;

// The digits of the 16 key bytes ("%d" each, no separators).
std::string SubstanceCacheFolderDigits(const uint8_t key[kSubstanceCacheKeySize]);
std::string SubstanceCacheFileName(uint32_t archiveUID);
// The folder inside the active engine cache, made when missing; empty
// without an engine cache.
std::string GetCacheFolderName(const ProceduralMaterialData& data);

// True when every output with a texture was read; fills images with what
// was read (failed files deleted and left out) and readOutputs.
bool ReadCachedOutputs(const ProceduralMaterialData& data, SubstanceImageMap& images, std::set<uint32_t>& readOutputs);
// Writes a file for each generated output not read from the cache.
void WriteCachedOutputs(ProceduralMaterialData& data, const SubstanceImageMap& generated, const std::set<uint32_t>& readOutputs);

// One file. A valid file's image goes into images under the output's
// texture (pixels from OnMalloc); on failure no entry is left.
bool ReadCacheFile(const ProceduralMaterialData& data, std::string& path, SubstanceImageMap& images, const std::string& folder,
                   const SubstanceOutputDesc& output, bool headerOnly);
bool WriteCacheFile(const ProceduralMaterialData& data, std::string& path, const std::string& folder, const SubstanceOutputDesc& output,
                    const SubstanceGeneratedImage& image);
// Whether an index entry names a file directly inside the folder.
bool IsPathInsideCacheFolder(const std::string& path, const std::string& folder);
