#pragma once
#include <cstddef>
#include <cstdint>

// The procedural-texture kit: a linker that joins assemblies (lists of
// inputs and of outputs, each output a simple image made from the inputs)
// into linked data, and an engine that loads linked data as a handle and
// renders the outputs asked for. Every operation answers 0 or an error code.
// Deterministic: the same linked data and inputs give the same bytes.
//
// A linker context, a linker handle and an engine handle belong to one
// thread at a time; the recording and fault switches (SubstanceKitRecording.h)
// may be used from any thread.

// ---- error codes
enum SubstanceKitError : int32_t
{
    kSubstanceOk = 0,
    kSubstanceErrorInvalidArgument = 1,
    kSubstanceErrorBadData = 2,
    kSubstanceErrorUnknownIdentifier = 3,
    kSubstanceErrorTypeMismatch = 4,
    kSubstanceErrorOutOfMemory = 5,
    kSubstanceErrorNothingSelected = 6,
    kSubstanceErrorIndexOutOfRange = 7,
};

// ---- output formats the engine asks for; the rest are refused
enum SubstanceKitFormat : int32_t
{
    kSubstanceFormatRGBA8 = 0,
    kSubstanceFormatDXT1 = 1,
    kSubstanceFormatPVRTC4 = 7,
    kSubstanceFormatETC1 = 11,
    kSubstanceFormatDXT5 = 17,
};

// ---- input value types
enum SubstanceKitInputType : int32_t
{
    kSubstanceInputFloat = 0,
    kSubstanceInputFloat2 = 1,
    kSubstanceInputFloat3 = 2,
    kSubstanceInputFloat4 = 3,
    kSubstanceInputInt = 4,
    kSubstanceInputImage = 5,
    kSubstanceInputInt2 = 8,
    kSubstanceInputInt3 = 9,
    kSubstanceInputInt4 = 10,
};

// The linker context's only version and platform arguments.
constexpr uint32_t kSubstanceLinkerApiVersion = 0x10001;
constexpr uint32_t kSubstanceLinkerPlatform = 27;
// The callback slot of identifier changes, and the shuffle mode the linker takes.
constexpr uint32_t kSubstanceLinkerCallbackUIDCollision = 4;
constexpr int32_t kSubstanceLinkerShuffleMode = 2;
// Output selection modes: clear every selection, keep one output.
constexpr int32_t kSubstanceSelectNone = 2;
constexpr int32_t kSubstanceSelectKeep = 1;
// Flags of input setting and output pushing.
constexpr uint32_t kSubstanceInputHint = 0x800;
constexpr uint32_t kSubstancePushAppend = 2;
constexpr uint32_t kSubstancePushHint = 0x802;

struct SubstanceLinkerContext;
struct SubstanceLinkerHandle;
struct SubstanceContext;
struct SubstanceHandle;

// Identifier changes of pushed assemblies: kind 0 outputs, 1 inputs.
using SubstanceLinkerUIDCallback = void (*)(uint32_t kind, uint32_t previous, uint32_t replacement);

// One channel of a shuffled output: the channel of a source output, mapped
// linearly so that 0 gives valueAt0 and 1 gives valueAt1 when applied.
struct SubstanceShuffleChannel
{
    uint32_t sourceUID;
    uint32_t sourceChannel;
    float valueAt0;
    float valueAt1;
};
// Four destination channels (bytes 0..3 of a pixel) and whether the value
// pairs are applied (otherwise channels pass through).
struct SubstanceShuffle
{
    SubstanceShuffleChannel channels[4];
    uint32_t applyValues;
};
static_assert(sizeof(SubstanceShuffle) == 68, "four slots of four fields and a flag");

// Processors to use and the memory budget; the engine zero-fills it first.
struct SubstanceHardwareResources
{
    uint8_t reserved0[4];
    uint8_t processors[32]; // 9 use, 1 do not use
    uint8_t reserved1[36];
    uint64_t memoryBudget;
    uint8_t reserved2[32];
};
static_assert(sizeof(SubstanceHardwareResources) == 112, "the hardware-resources record is 112 bytes");
static_assert(offsetof(SubstanceHardwareResources, processors) == 4, "processor slots at 4");
static_assert(offsetof(SubstanceHardwareResources, memoryBudget) == 72, "memory budget at 72");
constexpr uint8_t kSubstanceProcessorUse = 9;
constexpr uint8_t kSubstanceProcessorIdle = 1;

// What a handle reports about one of its settable inputs.
struct SubstanceInputDesc
{
    uint32_t uid;
    int32_t type;
    const char* name; // valid while the handle lives
};

// A rendered output: all mip levels one after the other.
struct SubstanceTexture
{
    void* pixels;
    uint16_t width;
    uint16_t height;
    uint8_t format;
    uint8_t channelsOrder; // passed through to the engine, not read by the kit
    uint8_t mipCount;
};

// An image handed to an image input: RGBA8 rows, top row first.
struct SubstanceImageDesc
{
    const void* pixels;
    uint32_t width;
    uint32_t height;
    uint32_t rowBytes;
    uint8_t reserved[12];
};
static_assert(sizeof(SubstanceImageDesc) == 32, "the image description is 32 bytes");

// The engine context's callbacks: allocation of output pixels (null: the
// output is not delivered) and delivery of each rendered output. Delivery
// happens on the thread that called substanceHandleStart, before it returns.
struct SubstanceCallbacks
{
    void* (*allocate)(size_t size, size_t alignment);
    void (*outputDelivered)(SubstanceHandle* handle, uint32_t outputUID, const SubstanceTexture& texture, void* userData);
};

// ---- linker
int32_t substanceLinkerContextInit(SubstanceLinkerContext** context, uint32_t apiVersion, uint32_t platform);
int32_t substanceLinkerContextSetCallback(SubstanceLinkerContext* context, uint32_t callbackType, SubstanceLinkerUIDCallback callback);
int32_t substanceLinkerContextRelease(SubstanceLinkerContext* context);
int32_t substanceLinkerHandleInit(SubstanceLinkerHandle** handle, SubstanceLinkerContext* context);
int32_t substanceLinkerHandlePushAssemblyMemory(SubstanceLinkerHandle* handle, const void* data, size_t size);
// A copy of a pushed output in the format and mip count, its channels taken
// by the shuffle; newUID receives the copy's identifier.
int32_t substanceLinkerHandleShuffleOutput(SubstanceLinkerHandle* handle, uint32_t* newUID, int32_t format, int32_t mipCount, int32_t mode,
                                           const SubstanceShuffle* shuffle);
// Bakes an input's value into the linked data; the handle no longer offers it.
int32_t substanceLinkerHandleSetConstantInput(SubstanceLinkerHandle* handle, uint32_t inputUID, const int32_t values[4]);
// Mode 2 clears the selection; mode 1 keeps the output and its shuffled copies.
int32_t substanceLinkerHandleSelectOutputs(SubstanceLinkerHandle* handle, int32_t mode, uint32_t outputUID);
// The linked data stays valid until the linker handle is released.
int32_t substanceLinkerHandleLink(SubstanceLinkerHandle* handle, const void** data, size_t* size);
int32_t substanceLinkerHandleRelease(SubstanceLinkerHandle* handle);

// ---- engine
int32_t substanceContextInit(SubstanceContext** context, const SubstanceCallbacks* callbacks);
int32_t substanceContextRelease(SubstanceContext* context);
// The handle keeps a copy of the linked data.
int32_t substanceHandleInit(SubstanceHandle** handle, SubstanceContext* context, const void* data, size_t size, void* userData);
int32_t substanceHandleGetInputDesc(SubstanceHandle* handle, uint32_t index, SubstanceInputDesc* desc);
// Flags 0 with a value; 0x800 marks the input as a hint with a null value.
int32_t substanceHandleSetInput(SubstanceHandle* handle, uint32_t flags, uint32_t index, int32_t type, const void* value, const void* hint);
int32_t substanceHandlePushOutputs(SubstanceHandle* handle, uint32_t flags, const uint32_t* outputUIDs, uint32_t count, void* reserved);
// Renders every pushed output (not the hint pushes) and delivers it.
int32_t substanceHandleStart(SubstanceHandle* handle, uint32_t mode);
int32_t substanceHandleFlush(SubstanceHandle* handle);
int32_t substanceHandleSetHardwareResources(SubstanceHandle* handle, int32_t mode, const SubstanceHardwareResources* resources,
                                            const SubstanceHardwareResources* reserved);
int32_t substanceHandleRelease(SubstanceHandle* handle);
// The hardware resources last set (tests read them back).
const SubstanceHardwareResources* substanceHandleGetHardwareResources(const SubstanceHandle* handle);
