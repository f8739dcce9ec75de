#pragma once
#include <cstdint>

struct VurdelString;

// The game's literals (GameLiterals.inc) by id. Main thread.
enum class GameLiteral : int32_t
{
#define GAME_LITERAL(id, text) id,
#include "Scripts/Game/GameLiterals.inc"
#undef GAME_LITERAL
    kCount
};

// The literal's string: the metadata's constant `GameLiterals.<id>`, read at
// the first use and kept for the process (strings are immutable, so every
// caller shares it).
VurdelString* Literal(GameLiteral id);

// C#'s `caption + value`: the value as its ToString writes it.
VurdelString* Caption(GameLiteral caption, int32_t value);
VurdelString* Caption(GameLiteral caption, float value);
// int.ToString().
VurdelString* IntText(int32_t value);
