/*
 * Checks the key-name table in both directions, first at the edges of its ranges and then over
 * every code below kKeyCodeCount. A code without a name gives an empty string and an unknown name
 * gives 0, so callers can read 0 as no key. The last test tears the shared name map down and
 * builds it again.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Input/KeyCodes.h"

namespace
{
struct NamedCode
{
    int32_t code;
    const char* name;
};

// The edges of every range of the table, and codes left unnamed.
constexpr NamedCode kNamedCodes[] = {
    {0, ""}, {8, "backspace"}, {9, "tab"}, {10, ""}, {12, "clear"}, {13, "return"}, {19, "pause"}, {27, "escape"},
    {32, "space"}, {33, "!"}, {34, "\""}, {36, "$"}, {37, ""}, {38, "&"}, {39, "'"}, {48, "0"}, {57, "9"}, {64, "@"},
    {65, ""}, {91, "["}, {92, "\\"}, {96, "`"}, {97, "a"}, {122, "z"}, {127, "delete"}, {128, ""}, {160, "world 0"},
    {255, "world 95"}, {256, "[0]"}, {265, "[9]"}, {266, "[.]"}, {270, "[+]"}, {271, "enter"}, {272, "equals"},
    {281, "page down"}, {282, "f1"}, {296, "f15"}, {297, ""}, {300, "numlock"}, {303, "right shift"},
    {313, "alt gr"}, {322, "undo"}, {323, "mouse 0"}, {329, "mouse 6"}, {330, "joystick button 0"},
    {349, "joystick button 19"}, {350, "joystick 1 button 0"}, {369, "joystick 1 button 19"},
    {370, "joystick 2 button 0"}, {569, "joystick 11 button 19"},
};

TEST(KeyCodes, EveryRangeOfTheTableHasItsNames)
{
    for (const NamedCode& entry : kNamedCodes)
    {
        SCOPED_TRACE(entry.code);
        EXPECT_STREQ(KeyToString(entry.code), entry.name);
        // Unnamed codes all share the empty string, so it can't lead back to one of them.
        if (entry.name[0] != '\0')
        {
            EXPECT_EQ(StringToKey(entry.name), entry.code);
        }
    }
}

TEST(KeyCodes, EveryNamedCodeRoundTripsThroughItsName)
{
    int named = 0;
    for (int32_t code = 0; code < kKeyCodeCount; ++code)
    {
        const char* name = KeyToString(code);
        if (name[0] == '\0')
            continue;
        ++named;
        // Also fails when two codes share a name, since the lookup can return only one of them.
        EXPECT_EQ(StringToKey(name), code) << name;
    }
    // 6 controls, space, 31 printable, 6 brackets, 26 letters, delete, 96
    // world keys, 10 keypad digits and 5 symbols, 11 navigation, 15 function,
    // 23 modifiers, 7 mouse and 240 joystick buttons.
    EXPECT_EQ(named, 6 + 1 + 31 + 6 + 26 + 1 + 96 + 10 + 5 + 11 + 15 + 23 + 7 + 240);
}

TEST(KeyCodes, UnknownNamesAndCodesOutsideTheTableMapToNothing)
{
    // Lookup is case-sensitive, and the numbered names stop at mouse 6, joystick 11, button 19 and
    // f15.
    for (const char* name : {"", "Space", "mouse 7", "joystick 12 button 0", "joystick 1 button 20", "f16", "<>", "%"})
        EXPECT_EQ(StringToKey(name), 0) << name;
    EXPECT_EQ(StringToKey(static_cast<const char*>(nullptr)), 0);
    for (int32_t code : {-1, 570, 100000})
        EXPECT_STREQ(KeyToString(code), "") << code;
}

TEST(KeyCodes, JoystickButtonCodesFollowTheNames)
{
    // Joystick 1 starts at 350 and each joystick takes 20 codes, so this is 350 + 2 * 20 + 7 =
    // 397. Joysticks count from 1, hence 0 for joystick 0 below.
    EXPECT_EQ(JoystickButtonKey(3, 7), StringToKey("joystick 3 button 7"));
    EXPECT_EQ(JoystickButtonKey(12, 0), 0);
    EXPECT_EQ(JoystickButtonKey(0, 0), 0);
    EXPECT_EQ(AnyJoystickButtonKey(16), StringToKey("joystick button 16"));
    EXPECT_EQ(MouseButtonKey(2), StringToKey("mouse 2"));
}

TEST(KeyCodes, TheMapIsRebuiltAfterCleanup)
{
    CleanupKeyNameMap();
    // A lookup must work right after cleanup, without an explicit initialise before it.
    EXPECT_EQ(StringToKey("space"), 32);
    InitializeKeyNameMap();
    EXPECT_EQ(StringToKey("left shift"), 304);
}
}
