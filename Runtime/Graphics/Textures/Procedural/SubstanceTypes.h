/*
 * Holds the data that the main thread and the worker exchange about a procedural material. A
 * ProceduralMaterialData gathers the inputs, image inputs and outputs of one material, and a copy
 * of it serves as the request that the worker handles and hands back. Generated pixels travel
 * apart from the record, as a SubstanceGeneratedImage inside a command, and a SubstanceResult
 * pairs them with their texture. The package and the archive data are shared through pointers,
 * while inputs and outputs are held by value.
 */
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "PlatformLayer/Substance/SubstanceKit.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Graphics/Textures/Procedural/SubstanceLimits.h"

class Image;
struct SubstancePackage;
struct SubstanceArchiveData;

// Flags of a procedural material's data.
enum ProceduralMaterialFlags : int32_t
{
    kProceduralNeedsOwnTextures = 0x8,
    kProceduralConstantsLinked = 0x20,
    // Makes LinkPending ask for a generation even where a deferred loading behaviour would leave a
    // playing world's material ungenerated.
    kProceduralGenerateRequested = 0x40,
    kProceduralKeepLinkedInArchive = 0x80,
    // LinkPending sends a record with this flag back to be applied without a generation, whatever
    // its other flags say.
    kProceduralBroken = 0x800,
    kProceduralReadable = 0x1000,
    kProceduralNewlyLinked = 0x8000,
    kProceduralCacheWritten = 0x10000,
    kProceduralInputsChangedInCacheMode = 0x20000,
    kProceduralFrozen = 0x40000,
    kProceduralRegenerateAll = 0x80000,
};

// Loading behaviours the engine tells apart.
enum ProceduralLoadingBehavior : int32_t
{
    kProceduralLoadingDoNothing = 0,
    kProceduralLoadingGenerate = 1,
    kProceduralLoadingBakeAndDiscard = 3,
    kProceduralLoadingCache = 4,
    kProceduralLoadingDoNothingAndCache = 5,
};
// Behaviour 5 passes this test and the deferred one below, so the two groups overlap and one does
// not rule out the other.
inline bool IsCachedLoadingBehavior(int32_t b) { return b == kProceduralLoadingCache || b == kProceduralLoadingDoNothingAndCache; }
inline bool IsDeferredLoadingBehavior(int32_t b) { return b == kProceduralLoadingDoNothing || b == kProceduralLoadingDoNothingAndCache; }

// Input flags.
enum SubstanceInputFlags : int32_t
{
    kSubstanceInputNoHint = 1 << 0,
    kSubstanceInputValueChanged = 1 << 1,
    kSubstanceInputHintWanted = 1 << 2,
    kSubstanceInputDirty = 1 << 3,
    kSubstanceInputClamp = 1 << 4,
};
// Input kinds.
constexpr int32_t kSubstanceInputKindEnum = 7;
constexpr int32_t kSubstanceInputKindTexture = 8;

// Components of a kit value type (0 for images and the unsupported types).
int32_t SubstanceValueComponents(int32_t valueType);
bool IsSubstanceIntValueType(int32_t valueType);

struct SubstanceEnumEntry
{
    int32_t value = 0;
    std::string label;
};

struct SubstanceInput
{
    std::string name;
    std::string label;
    std::string group;
    std::string visibleIf;
    int32_t kind = 0;
    float value[4] = {0, 0, 0, 0};
    InstanceID texture = kInstanceIDNone;
    int32_t valueType = 0;
    // Zero would be a real index, so -1 marks an input that has none.
    int32_t handleIndex = -1;
    uint32_t archiveUID = 0;
    uint32_t packageUID = 0;
    std::vector<std::string> componentLabels;
    float minimum = 0;
    float maximum = 0;
    float step = 0;
    float extra = 0;
    std::vector<SubstanceEnumEntry> enumValues;
    int32_t flags = 0;
    std::set<uint32_t> affectedOutputs;

    // "$outputsize" and "$randomseed", which linking may bake into a package.
    bool IsLinkableConstant() const { return name == "$outputsize" || name == "$randomseed"; }
};

// One image input: copies share the texture and the description, never the
// two owned buffers.
struct SubstanceImageInput
{
    InstanceID texture = kInstanceIDNone;
    SubstanceImageDesc description{};
    Image* image = nullptr;
    void* pixels = nullptr;

    SubstanceImageInput() = default;
    // Leaves image and pixels null in the copy, so each buffer keeps one owner and is not freed
    // twice. The struct has no move constructor, so a vector that reallocates copies its elements
    // this way too: fill the buffers once the vector has its final size.
    SubstanceImageInput(const SubstanceImageInput& other) : texture(other.texture), description(other.description) {}
    SubstanceImageInput& operator=(const SubstanceImageInput& other);
    ~SubstanceImageInput();
    void FreeImage();
};

// Runtime flags of an output.
constexpr int32_t kSubstanceOutputHasDeviceTexture = 1 << 1;
constexpr int32_t kSubstanceOutputRebind = 1 << 2;
// Upload states.
constexpr int32_t kSubstanceUploadNothing = 0;
constexpr int32_t kSubstanceUploadPlaceholder = 1;
constexpr int32_t kSubstanceUploadBaked = 3;
constexpr int32_t kSubstanceUploadGenerated = 4;

struct SubstanceOutputDesc
{
    InstanceID texture = kInstanceIDNone;
    int32_t type = 0;
    int32_t runtimeFlags = 0;
    int32_t alphaSource = 0;
    uint32_t uidBeforeShuffle = 0;
    int32_t outputFormat = 0; // TextureFormat the kit is asked for
    int32_t format = 0;       // 0..3, 1 RAW
    bool alphaSourceIsGrayscale = true;
    bool alphaSourceIsInverted = false;
    int32_t mipmaps = 0;
    // Low half: the identifier in the package; high half: in the archive.
    uint64_t substanceTextureUID = 0;
    // Split like substanceTextureUID: the package's identifier in the low half, the archive's in
    // the high half.
    uint64_t alphaSourceUID = 0;
    int32_t uploadState = kSubstanceUploadNothing;
    bool generated = false;
    int32_t usage = 0;

    // The cast drops the high half: 0x0000000500000007 gives package 7 here and archive 5 below.
    uint32_t PackageUID() const { return static_cast<uint32_t>(substanceTextureUID); }
    uint32_t ArchiveUID() const { return static_cast<uint32_t>(substanceTextureUID >> 32); }
    // Replaces the low half and keeps the archive's: 0x0000000500000007 with uid 9 becomes
    // 0x0000000500000009. The uid is unsigned, so widening it cannot set bits in the high half.
    void SetPackageUID(uint32_t uid) { substanceTextureUID = (substanceTextureUID & 0xFFFFFFFF00000000ull) | uid; }
    uint32_t AlphaPackageUID() const { return static_cast<uint32_t>(alphaSourceUID); }
    uint32_t AlphaArchiveUID() const { return static_cast<uint32_t>(alphaSourceUID >> 32); }
    void SetAlphaPackageUID(uint32_t uid) { alphaSourceUID = (alphaSourceUID & 0xFFFFFFFF00000000ull) | uid; }
};

// A generated image: pixels from OnMalloc, then width (bits 0-15), height
// (16-31), kit format (32-39), a byte the engine passes on (40-47) and the
// mip count (48-55, 0 the full chain).
struct SubstanceGeneratedImage
{
    // Copies of the struct share this pointer and no destructor frees it, so one holder at a time
    // has to count as the owner.
    void* pixels = nullptr;
    uint64_t packed = 0;

    int32_t Width() const { return static_cast<int32_t>(packed & 0xFFFF); }
    int32_t Height() const { return static_cast<int32_t>((packed >> 16) & 0xFFFF); }
    int32_t KitFormat() const { return static_cast<int32_t>((packed >> 32) & 0xFF); }
    uint8_t PassedByte() const { return static_cast<uint8_t>(packed >> 40); }
    int32_t MipCount() const { return static_cast<int32_t>((packed >> 48) & 0xFF); }
    // Each value is masked to its field, so one that is too large cannot spill into its neighbour;
    // a width of 65536 is stored as 0. The widening to 64 bits comes before the shifts, since
    // shifting a 32-bit value by 32 or more is undefined. For 256 x 128, format 2, passed byte 0
    // and 9 mips the result is 0x0009000200800100.
    static uint64_t Pack(uint32_t width, uint32_t height, uint32_t format, uint32_t passed, uint32_t mipCount)
    {
        return uint64_t{width & 0xFFFFu} | uint64_t{height & 0xFFFFu} << 16 | uint64_t{format & 0xFFu} << 32 | uint64_t{passed & 0xFFu} << 40 |
               uint64_t{mipCount & 0xFFu} << 48;
    }
};
static_assert(sizeof(SubstanceGeneratedImage) == 16, "the generated image travels in a 16-byte command value");

struct SubstanceResult
{
    InstanceID texture = kInstanceIDNone;
    SubstanceGeneratedImage image;
};

// Kit output format to TextureFormat; -1 for none.
int32_t SubstanceKitFormatToTextureFormat(int32_t kitFormat);

// A procedural material's run-time description; requests are copies.
struct ProceduralMaterialData
{
    InstanceID material = kInstanceIDNone;
    // May be null: DiscardRequest tests it before it touches the package's budget.
    SubstancePackage* package = nullptr;
    SubstanceArchiveData* archiveData = nullptr;
    std::string name;
    int32_t flags = 0;
    std::vector<SubstanceInput> inputs;
    std::vector<SubstanceImageInput> imageInputs;
    std::vector<SubstanceOutputDesc> outputs;
    uint8_t cacheKey[kSubstanceCacheKeySize] = {};
    int32_t loadingBehavior = kProceduralLoadingGenerate;

    ProceduralMaterialData() = default;
    // The member initialisers run before the body, so the assignment starts from null package and
    // archive pointers instead of indeterminate ones.
    ProceduralMaterialData(const ProceduralMaterialData& other) { *this = other; }
    // Shares the package and the archive data (references move accordingly).
    ProceduralMaterialData& operator=(const ProceduralMaterialData& other);
    ~ProceduralMaterialData();

    // True when at least one bit of the mask is set: Has(0x28) holds for a record that has just
    // 0x8.
    bool Has(int32_t flag) const { return (flags & flag) != 0; }
    void Set(int32_t flag) { flags |= flag; }
    void Clear(int32_t flag) { flags &= ~flag; }
    void SetPackage(SubstancePackage* package);
    void SetArchiveData(SubstanceArchiveData* archiveData);
    void MarkInputsDirty();
};
