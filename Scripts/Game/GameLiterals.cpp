/*
 * Turns literal ids into shared strings and builds captions from them. One list is expanded into
 * the name table here and into the constants of GameLiterals_t, so an id's number is the index of
 * both its name and its cache slot. Literal fills a slot on first use, and Caption joins that
 * string to the text of a boxed value.
 */
#include "Scripts/Game/GameLiterals.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/ScriptSupport.h"

// The static class whose constants carry the literals into the metadata.
struct GameLiterals_t : VurdelObject
{
};

namespace
{
constexpr const char* kLiteralNames[] = {
#define GAME_LITERAL(id, text) #id,
#include "Scripts/Game/GameLiterals.inc"
#undef GAME_LITERAL
};
// Stops the build if the name table and the enum differ in length, since Literal indexes the table
// without a range check.
static_assert(sizeof(kLiteralNames) / sizeof(kLiteralNames[0]) == static_cast<size_t>(GameLiteral::kCount));

struct LiteralCache
{
    VurdelString* strings[static_cast<size_t>(GameLiteral::kCount)] = {};
};
LiteralCache& Cache()
{
    static LiteralCache cache;
    return cache;
}

// The class has to match T, as the box is made from a bare pointer: int32 goes with int32_t,
// single with float.
template <typename T>
VurdelString* ValueText(VurdelClass* klass, T value)
{
    return vurdel::ObjectToString(vurdel::Box(klass, &value));
}
}

VurdelString* Literal(GameLiteral id)
{
    const auto index = static_cast<size_t>(id);
    VurdelString*& slot = Cache().strings[index];
    if (slot == nullptr)
    {
        VurdelString* text = KestuEngine::ClassLiteral(vurdel::ClassOf<GameLiterals_t>(), kLiteralNames[index]);
        // Pinned for the process: the cache is not a collector root.
        vurdel_gchandle_new(text, false);
        slot = text;
    }
    return slot;
}

VurdelString* IntText(int32_t value) { return ValueText(vurdel::Corlib().int32, value); }
VurdelString* Caption(GameLiteral caption, int32_t value) { return vurdel::ConcatStrings(Literal(caption), IntText(value)); }
VurdelString* Caption(GameLiteral caption, float value)
{
    return vurdel::ConcatStrings(Literal(caption), ValueText(vurdel::Corlib().single, value));
}

VURDEL_CLASS(GameLiterals_t, "Assembly - Game.dll", "public static class GameLiterals")
{
#define GAME_LITERAL(id, text) VURDEL_CONSTANT("public const string " #id " = \"" text "\"");
#include "Scripts/Game/GameLiterals.inc"
#undef GAME_LITERAL
}
