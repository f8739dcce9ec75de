#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"

// The layouts of "VurdelMetadataTests.dll" (namespace MetadataTests) and what
// its bodies record for the tests.
namespace MetadataTests
{
struct Base_t : VurdelObject
{
    int32_t baseValue;
    VurdelString* baseName;
};

struct Derived_t : Base_t
{
    float ratio;
    Derived_t* next;
    VurdelList* children;  // List<Derived>
    int32_t hidden;        // private, not serialized
};

struct Point_t
{
    int32_t x;
    int32_t y;
};

struct Holder_t : VurdelObject
{
    struct Statics
    {
        VurdelString* greeting;
        int32_t count;
    };
    Point_t point;
};

struct Script_t : VurdelObject
{
    int32_t frames;
};

struct TagAttribute_t : VurdelObject
{
    VurdelString* name;
    int32_t weight;
};

// The calls the Counter delegate's targets saw, in order.
std::vector<std::string>& CounterCalls();
}
