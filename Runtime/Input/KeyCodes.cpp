/*
 * Translates between key codes and their names in both directions. A table indexed by code is
 * filled once from fixed name lists and numbered patterns, and a hash map built from that table
 * answers the reverse question. KeyToString reads the table alone, while both StringToKey
 * overloads end in the map, which is built on demand if start-up has not done so. The table lives
 * in a function-local static; the map is a heap object that CleanupKeyNameMap frees.
 */
#include "Runtime/Input/KeyCodes.h"

#include <cstring>

#include "Runtime/Core/Containers/StringHashMap.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/Format.h"

namespace
{
// A run of consecutive codes: names[i] belongs to code first + i, and a null entry leaves its code
// unnamed. In kControlKeys, which starts at 8, index 4 makes "clear" code 12, and the nulls skip
// 10 and 11.
struct NamedRange
{
    int32_t first;
    const char* const* names;
    int32_t count;
};

constexpr const char* kControlKeys[] = {"backspace", "tab", nullptr, nullptr, "clear", "return"};  // 8-13
constexpr const char* kBracketKeys[] = {"[", "\\", "]", "^", "_", "`"};                            // 91-96
constexpr const char* kKeypadSymbols[] = {"[.]", "[/]", "[*]", "[-]", "[+]"};                      // 266-270
constexpr const char* kNavigationKeys[] = {"enter", "equals", "up", "down", "right", "left",
                                           "insert", "home", "end", "page up", "page down"};       // 271-281
constexpr const char* kModifierKeys[] = {"numlock", "caps lock", "scroll lock", "right shift", "left shift",
                                         "right ctrl", "left ctrl", "right alt", "left alt", "right cmd",
                                         "left cmd", "left super", "right super", "alt gr", "compose",
                                         "help", "print screen", "sys req", "break", "menu",
                                         "power", "euro", "undo"};                                 // 300-322

// Each count must equal the length of its array, because the constructor's loop trusts it. Adding
// a name in the middle of a list shifts the codes of all names after it.
constexpr NamedRange kNamedRanges[] = {
    {8, kControlKeys, 6},
    {91, kBracketKeys, 6},
    {266, kKeypadSymbols, 5},
    {271, kNavigationKeys, 11},
    {300, kModifierKeys, 23},
};

// Names of all 570 codes, made once on first use.
struct KeyNameTable
{
    // Zero-filled, so an untouched code reads as the empty name and the single-character names
    // below need no terminator of their own.
    char names[kKeyCodeCount][kMaxKeyNameLength] = {};

    void Set(int32_t code, const char* name) { FormatBuffer(names[code], kMaxKeyNameLength, "%s", name); }

    KeyNameTable()
    {
        for (const NamedRange& range : kNamedRanges)
        {
            for (int32_t i = 0; i < range.count; ++i)
            {
                if (range.names[i] != nullptr)
                    Set(range.first + i, range.names[i]);
            }
        }
        Set(19, "pause");
        Set(27, "escape");
        Set(32, "space");
        Set(127, "delete");
        // The printable characters name themselves; '%' (37) is left out.
        for (int32_t code = 33; code <= 64; ++code)
        {
            if (code != 37)
                names[code][0] = static_cast<char>(code);
        }
        for (int32_t code = 'a'; code <= 'z'; ++code)
            names[code][0] = static_cast<char>(code);
        for (int32_t i = 0; i <= 95; ++i)
            FormatBuffer(names[160 + i], kMaxKeyNameLength, "world %d", i);
        for (int32_t i = 0; i <= 9; ++i)
            FormatBuffer(names[256 + i], kMaxKeyNameLength, "[%d]", i);
        // Starts at 1, so "f1" is 282, directly after "page down" at 281.
        for (int32_t i = 1; i <= 15; ++i)
            FormatBuffer(names[281 + i], kMaxKeyNameLength, "f%d", i);
        for (int32_t i = 0; i < kMouseButtonCount; ++i)
            FormatBuffer(names[MouseButtonKey(i)], kMaxKeyNameLength, "mouse %d", i);
        for (int32_t i = 0; i < kButtonsPerJoystick; ++i)
            FormatBuffer(names[AnyJoystickButtonKey(i)], kMaxKeyNameLength, "joystick button %d", i);
        for (int32_t joystick = 1; joystick <= kNamedJoystickCount; ++joystick)
        {
            for (int32_t button = 0; button < kButtonsPerJoystick; ++button)
                FormatBuffer(names[JoystickButtonKey(joystick, button)], kMaxKeyNameLength, "joystick %d button %d", joystick, button);
        }
    }
};

const KeyNameTable& GetKeyNameTable()
{
    static const KeyNameTable table;
    return table;
}

using KeyNameMap = StringHashMap<int32_t>;
KeyNameMap* s_KeyNameMap = nullptr;

KeyNameMap& GetKeyNameMap()
{
    // The build happens here when a lookup comes before InitializeKeyNameMap or after
    // CleanupKeyNameMap.
    if (s_KeyNameMap == nullptr)
        InitializeKeyNameMap();
    return *s_KeyNameMap;
}
}

void InitializeKeyNameMap()
{
    if (s_KeyNameMap != nullptr)
        return;
    // The empty name is the map's reserved empty key: StringToKey answers it
    // before looking, so no code is lost by leaving it out.
    s_KeyNameMap = KESTU_NEW(KeyNameMap, kMemInput)(core::string(kMemInput), core::string("<>", kMemInput), kMemInput);
    const KeyNameTable& table = GetKeyNameTable();
    // Runs upwards, so if two codes ever shared a name, the higher one would win the lookup.
    for (int32_t code = 0; code < kKeyCodeCount; ++code)
    {
        if (table.names[code][0] != '\0')
            (*s_KeyNameMap)[core::string(table.names[code], kMemInput)] = code;
    }
}

void CleanupKeyNameMap()
{
    KESTU_DELETE(s_KeyNameMap, kMemInput);
    // Without the reset, the next lookup would use the freed map instead of building a new one.
    s_KeyNameMap = nullptr;
}

int32_t StringToKey(const core::string& name)
{
    if (name.empty())
        return 0;
    const KeyNameMap& map = GetKeyNameMap();
    const auto found = map.find(name);
    return found != map.end() ? found->second : 0;
}

int32_t StringToKey(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return 0;
    return StringToKey(core::string(name, kMemTempAlloc));
}

// The pointer leads into the static table, so the caller must not free it, and it stays valid
// after CleanupKeyNameMap.
const char* KeyToString(int32_t code)
{
    if (code < 0 || code >= kKeyCodeCount)
        return "";
    return GetKeyNameTable().names[code];
}
