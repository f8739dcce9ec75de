#pragma once
#include <cstdint>

// The id of a shader property, texture slot or built-in shader parameter
// name, so that sheets, passes and render loops compare integers, not text.
//   -1                      not initialised; reads "<noninit>"
//   0 .. 0x3FFFFFFF         a plain id: the name's index in the global table (0 is "")
//   0x40000000 | i          built-in vector parameter i of the device
//   0x80000000 | i          built-in matrix parameter i
//   0xC0000000 | i          built-in texture parameter i
// A name is turned into an id once, where it is declared.
struct FastPropertyName
{
    static constexpr uint32_t kBuiltinTagMask = 0xC0000000u;
    static constexpr uint32_t kBuiltinIndexMask = 0x3FFFFFFFu;
    static constexpr uint32_t kBuiltinVectorTag = 0x40000000u;
    static constexpr uint32_t kBuiltinMatrixTag = 0x80000000u;
    static constexpr uint32_t kBuiltinTexEnvTag = 0xC0000000u;

    int32_t index = -1;

    constexpr FastPropertyName() = default;
    constexpr explicit FastPropertyName(int32_t id) : index(id) {}

    // Sets the id of the name (zero-terminated), registering it when new. Before
    // runtime initialisation the addresses of this id and of the name are kept
    // until InitializePropertyNames runs, so both must be static; after
    // clean-up the id stays -1. Any thread.
    void Init(const char* name);
    // The id of a name once the table exists (a temporary cannot wait for
    // InitializePropertyNames). Any thread.
    static FastPropertyName FromName(const char* name);
    // The name's text, never null. Any thread.
    const char* GetName() const;

    bool IsValid() const { return index != -1; }
    // A plain id is untagged; -1 has both tag bits and counts as none.
    uint32_t Tag() const { return static_cast<uint32_t>(index) & kBuiltinTagMask; }
    bool IsBuiltin() const { return index != -1 && Tag() != 0; }
    bool IsBuiltinVector() const { return Tag() == kBuiltinVectorTag; }
    bool IsBuiltinMatrix() const { return Tag() == kBuiltinMatrixTag; }
    bool IsBuiltinTexEnv() const { return index != -1 && Tag() == kBuiltinTexEnvTag; }
    int32_t BuiltinIndex() const { return static_cast<int32_t>(static_cast<uint32_t>(index) & kBuiltinIndexMask); }

    friend bool operator==(FastPropertyName a, FastPropertyName b) { return a.index == b.index; }
    friend bool operator!=(FastPropertyName a, FastPropertyName b) { return a.index != b.index; }
    friend bool operator<(FastPropertyName a, FastPropertyName b) { return a.index < b.index; }
};
static_assert(sizeof(FastPropertyName) == 4, "sheets and command streams store property ids as one int32");

// The 28-bit hash material animation bindings find a property by: CRC-32 of
// the name's bytes, masked with 0x0FFFFFFF. Pure; any thread.
uint32_t ComputePropertyNameHash(const char* name);
// The id of a registered name with the hash (of several, the last in name
// order), -1 when none. Any thread.
void FindPropertyNameByHash(FastPropertyName& outId, uint32_t hash);

// The runtime initialise and clean-up callbacks of the name table (registered
// by this unit; exposed for tests that start and stop the table themselves).
// Main thread.
void InitializePropertyNames();
void CleanupPropertyNames();
// Whether the table exists (between the two calls).
bool PropertyNamesInitialized();
// Names registered so far, the empty name included; for tests and benchmarks.
int32_t GetPropertyNameCount();
