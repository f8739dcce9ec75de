/*
 * Maps a hardware model string to a numeric generation code, and that code to a screen density. A
 * model goes through the exact table first, then falls back to a code for its family, then to
 * unknown. The density table is keyed on the same codes, family codes included, so a new code
 * needs an entry in both places or its density comes out as 0.
 */
#include "Runtime/Settings/DeviceGeneration.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{
bool HasPrefix(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// The decimal number after the prefix, 0 without digits.
int NumberAfter(const char* model, const char* prefix)
{
    // Parsing stops at the first character that is not a digit, so "iPad4,7" after "iPad4," gives
    // 7. The result is clamped because long can be wider than int.
    const long value = std::strtol(model + std::strlen(prefix), nullptr, 10);
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

// Models of the known families; -1 where the family rule decides.
int KnownModelGeneration(const char* model)
{
    if (std::strcmp(model, "iPhone2,1") == 0)
        return 3;
    if (HasPrefix(model, "iPhone3,"))
        return 8;
    if (HasPrefix(model, "iPhone4,"))
        return 11;
    // The number after the comma splits the family: "iPhone5,2" gives 13 and "iPhone5,3" gives 17.
    if (HasPrefix(model, "iPhone5,"))
        return NumberAfter(model, "iPhone5,") > 2 ? 17 : 13;
    if (HasPrefix(model, "iPhone6,"))
        return 18;
    if (HasPrefix(model, "iPhone7,2"))
        return 21;
    if (HasPrefix(model, "iPhone7,1"))
        return 22;
    if (HasPrefix(model, "iPhone8,1"))
        return 25;
    if (HasPrefix(model, "iPhone8,2"))
        return 26;
    if (HasPrefix(model, "iPhone8,4"))
        return 29;
    if (HasPrefix(model, "iPhone9,1") || HasPrefix(model, "iPhone9,3"))
        return 31;
    if (HasPrefix(model, "iPhone9,2") || HasPrefix(model, "iPhone9,4"))
        return 32;
    if (std::strcmp(model, "iPod4,1") == 0)
        return 9;
    if (HasPrefix(model, "iPod5,"))
        return 14;
    if (HasPrefix(model, "iPod7,"))
        return 33;
    if (HasPrefix(model, "iPad2,"))
        return NumberAfter(model, "iPad2,") > 4 ? 15 : 10;
    if (HasPrefix(model, "iPad3,"))
        return NumberAfter(model, "iPad3,") > 3 ? 16 : 12;
    if (HasPrefix(model, "iPad4,"))
    {
        const int n = NumberAfter(model, "iPad4,");
        // Tested from the top down: 7 and above give 23, 4 to 6 give 20, and the rest, a missing
        // number included, give 19.
        return n >= 7 ? 23 : n >= 4 ? 20 : 19;
    }
    if (HasPrefix(model, "iPad5,"))
    {
        const int n = NumberAfter(model, "iPad5,");
        // A number below 1 yields -1, which sends the model on to the iPad family code.
        return n == 1 || n == 2 ? 28 : n >= 3 ? 24 : -1;
    }
    if (HasPrefix(model, "iPad6,"))
    {
        // Numbers not listed here drop out of the block to the final -1, so "iPad6,5" ends up as
        // the unknown iPad code.
        const int n = NumberAfter(model, "iPad6,");
        if (n == 7 || n == 8)
            return 27;
        if (n == 3 || n == 4)
            return 30;
        if (n == 11 || n == 12)
            return 34;
    }
    return -1;
}

struct DPIGroup
{
    float dpi;
    // Sized for the longest row, the 326 one, which fills all 17 entries; another code there needs
    // a larger array.
    int generations[17];
};

// Unused entries of a row are 0, which is no generation of any group.
constexpr DPIGroup kDPIGroups[] = {
    {132.0f, {10}},
    {163.0f, {3, 15}},
    {264.0f, {12, 16, 19, 24, 27, 30, 34, 10002}},
    {326.0f, {8, 9, 11, 13, 14, 17, 18, 20, 21, 23, 25, 28, 29, 31, 33, 10001, 10003}},
    {401.0f, {22, 26, 32}},
};
}

int DeviceGenerationFromModel(const char* model)
{
    if (model == nullptr)
        return kDeviceGenerationUnknown;
    const int known = KnownModelGeneration(model);
    if (known >= 0)
        return known;
    // Reached only by models the table does not list; a family test placed earlier would hide the
    // exact codes.
    if (HasPrefix(model, "iPhone"))
        return kDeviceGenerationIPhoneUnknown;
    if (HasPrefix(model, "iPad"))
        return kDeviceGenerationIPadUnknown;
    if (HasPrefix(model, "iPod"))
        return kDeviceGenerationIPodUnknown;
    return kDeviceGenerationUnknown;
}

float ScreenDPIFromGeneration(int generation)
{
    // Needed because the rows are padded with zeros: without this return, code 0 would match the
    // padding of the first row and report 132.
    if (generation == kDeviceGenerationUnknown)
        return 0.0f;
    for (const DPIGroup& group : kDPIGroups)
    {
        for (int code : group.generations)
        {
            if (code == generation)
                return group.dpi;
        }
    }
    return 0.0f;
}
