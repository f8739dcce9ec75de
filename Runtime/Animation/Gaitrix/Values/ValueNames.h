#pragma once
#include <cstdint>

namespace gaitrix
{
struct ValueArrayConstant;

constexpr int kValueNameCount = 103;
// The entry of "GravityWeight" in the name table.
constexpr int kGravityWeightValueName = 43;

struct ValueName
{
    uint32_t id;
    const char* name;
};

// The animation core's well-known value names ("T", "Q", ... "GravityWeight"
// at 43 ... "DynamicCurve"), each with its ID; built on the first call, then
// read-only from any thread.
const ValueName* GetValueNameTable();
uint32_t GetValueNameID(int index);

// The position of the first entry with this ID, or -1 (also for a null or
// empty constant).
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id);
} // namespace gaitrix
