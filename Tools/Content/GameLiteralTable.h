#pragma once
#include <string>
#include <vector>

// The game scripts' literals (Scripts/Game/GameLiterals.inc) as the builder
// reads them: the data must hold the tags, axes, keys, scene objects and
// resources they name.
struct GameLiteralRow
{
    const char* id;
    const char* text;
};

// Every row, in the table's order.
const std::vector<GameLiteralRow>& GameLiteralRows();

// What a literal names in the data.
enum class LiteralKind
{
    kTag,   // a tag of the tag manager
    kAxis,  // an axis of the input manager
    kKey,   // a key name the input knows
};
struct KindedLiteral
{
    GameLiteralRow row;
    LiteralKind kind;
};
// The literals the settings must hold, with their kinds; an id the literal
// table lacks comes with the text "" (and fails the checks).
std::vector<KindedLiteral> GameSettingsLiterals();
// The texts of one kind.
std::vector<std::string> GameLiteralTexts(LiteralKind kind);

// The literal's text by id; empty for an id the table lacks.
std::string GameLiteralText(const char* id);
