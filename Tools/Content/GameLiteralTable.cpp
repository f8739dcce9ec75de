/*
 * Expands the scripts' literal list into rows and looks texts up in it by id. The settings list
 * pairs chosen ids with their kinds and takes its texts from the same rows, so the builder and the
 * scripts cannot disagree on a tag, axis or key.
 */
#include "Tools/Content/GameLiteralTable.h"

#include <cstring>

const std::vector<GameLiteralRow>& GameLiteralRows()
{
    // Filled on the first call, then shared; #id turns the macro's identifier into the string that
    // lookups compare.
    static const std::vector<GameLiteralRow> rows = {
#define GAME_LITERAL(id, text) {#id, text},
#include "Scripts/Game/GameLiterals.inc"
#undef GAME_LITERAL
    };
    return rows;
}

namespace
{
// By id: the scripts look these up in the settings.
constexpr struct
{
    const char* id;
    LiteralKind kind;
} kSettingsLiterals[] = {
    {"PickupTag", LiteralKind::kTag},       {"PowerUpTag", LiteralKind::kTag},      {"EnemyShotTag", LiteralKind::kTag},
    {"PieceTag", LiteralKind::kTag},        {"EnemyTag", LiteralKind::kTag},        {"BulletTag", LiteralKind::kTag},
    {"PlayerTag", LiteralKind::kTag},       {"HorizontalAxis", LiteralKind::kAxis}, {"VerticalAxis", LiteralKind::kAxis},
    {"ThrustKey", LiteralKind::kKey},       {"FireKey", LiteralKind::kKey},
};

const char* KeptText(const char* id)
{
    // A linear search by exact id; with a repeated id the first row wins.
    for (const GameLiteralRow& row : GameLiteralRows())
        if (std::strcmp(row.id, id) == 0)
            return row.text;
    // Never null, so callers can build a std::string straight from the result.
    return "";
}
}

std::vector<KindedLiteral> GameSettingsLiterals()
{
    std::vector<KindedLiteral> literals;
    for (const auto& entry : kSettingsLiterals)
        literals.push_back({{entry.id, KeptText(entry.id)}, entry.kind});
    return literals;
}

std::vector<std::string> GameLiteralTexts(LiteralKind kind)
{
    std::vector<std::string> texts;
    for (const KindedLiteral& literal : GameSettingsLiterals())
        if (literal.kind == kind)
            texts.push_back(literal.row.text);
    return texts;
}

std::string GameLiteralText(const char* id) { return KeptText(id); }
