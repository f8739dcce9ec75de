#pragma once
#include <cstdint>
#include <vector>

struct VurdelArray;
struct VurdelClass;
struct VurdelObject;

// Managed arrays for the script fields the builder sets on live instances.
// Main thread, scripting runtime on.
VurdelArray* ObjectArray(VurdelClass* elementClass, const std::vector<VurdelObject*>& objects);
VurdelArray* FloatArray(const std::vector<float>& values);
VurdelArray* IntArray(const std::vector<int32_t>& values);
VurdelArray* StringArray(const std::vector<const char*>& texts);
