#pragma once
#include <cstdint>

// The transfer flags: one int32 word given to every back end. The back ends
// test only a few bits; the rest belong to the class transfer functions.
enum TransferInstructionFlags : int32_t
{
    kTransferNoFlags = 0,
    // Object references travel as {file ID, path ID} and are converted to and
    // from instance IDs; when clear they travel as the raw instance ID.
    kTransferFileRelativeReferences = 0x1,
    // The JSON back ends skip fields marked kMetaFlagOmittable.
    kTransferOmitMarkedFields = 0x2,
    // Type-tree build: fields with kMetaFlagNoFieldIndexWithSkip get index -1.
    kTransferSkipFieldIndexOfMarkedFields = 0x20,
    // Set by in-memory cloning on its read and its reference remap.
    kTransferMemoryClone = 0x80,
    // Part of every serialized file's options.
    kTransferSerializedFileOptions = 0x100,
    // The data is stored in the other byte order (type-tree read swaps values).
    kTransferSwapEndianness = 0x200,
    // A type tree built to be compared with a stored one.
    kTransferBuildTypeTreeForComparison = 0x2000,
    // Components leave out their game object, game objects their component list.
    kTransferSkipComponentLinks = 0x4000,
    // Script-held references are resolved without loading.
    kTransferResolveReferencesWithoutLoading = 0x800000,
    // The file is a built-in resources file.
    kTransferBuiltinResourcesFile = 0x1000000,
    // The unused-asset collector's reference traversal.
    kTransferCollectingUnusedAssets = 0x2000000,
    // Set by in-memory cloning on its read only.
    kTransferMemoryCloneRead = 0x10000000,
};

// Field meta flags: one uint32 given with every field and recorded in type trees.
enum TransferMetaFlags : uint32_t
{
    kMetaFlagNone = 0,
    // Carried by the parts of object references and the array inside strings.
    kMetaFlagHidden = 0x1,
    // Recorded in type trees only.
    kMetaFlagRecorded0x10 = 0x10,
    // On references: the dependency collector follows them.
    kMetaFlagStrongReference = 0x40,
    // Recorded in type trees only.
    kMetaFlagRecorded0x100 = 0x100,
    // With kTransferSkipFieldIndexOfMarkedFields the field gets no field index.
    kMetaFlagNoFieldIndexWithSkip = 0x1000,
    // The field is followed by padding to the next multiple of 4.
    kMetaFlagAlignBytes = 0x4000,
    // Some descendant carries kMetaFlagAlignBytes; set by the type-tree build only.
    kMetaFlagAnyChildAlignsBytes = 0x8000,
    // Skipped by the JSON back ends under kTransferOmitMarkedFields.
    kMetaFlagOmittable = 0x80000,
    // Added by small float vectors to their own node.
    kMetaFlagSmallFloatVector = 0x200000,
    // Recorded in type trees only.
    kMetaFlagRecorded0x400000 = 0x400000,
    kMetaFlagRecorded0x800000 = 0x800000,
    // JSON: a UInt64 travels as 16 hexadecimal digits of its bytes in memory order.
    kMetaFlagUInt64AsHex = 0x1000000,
    kMetaFlagRecorded0x4000000 = 0x4000000,
};

constexpr TransferMetaFlags operator|(TransferMetaFlags a, TransferMetaFlags b)
{
    return static_cast<TransferMetaFlags>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
