#include "Tools/Content/ContentChecks.h"

#include "Runtime/Core/GameObjects/TagManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyCodes.h"

namespace
{
bool HasAxis(const InputManager& input, const char* name)
{
    for (const InputAxis& axis : input.GetAxes())
        if (axis.GetName() == name)
            return true;
    return false;
}

std::string Quoted(const GameLiteralRow& row) { return std::string(row.id) + " \"" + row.text + "\""; }
}

std::string DescribeFaults(const std::vector<ContentFault>& faults)
{
    std::string text;
    for (const ContentFault& fault : faults)
    {
        if (!text.empty())
            text += "\n";
        text += fault.path + ": " + fault.rule;
    }
    return text;
}

std::vector<ContentFault> CheckSettingsLiterals(const TagManager& tags, const InputManager& input, const std::vector<KindedLiteral>& literals)
{
    std::vector<ContentFault> faults;
    for (const KindedLiteral& literal : literals)
    {
        const GameLiteralRow& row = literal.row;
        if (literal.kind == LiteralKind::kTag && (row.text[0] == '\0' || tags.StringToTag(core::string(row.text)) == -1))
            faults.push_back({"TagManager", "the tag literal " + Quoted(row) + " is not a tag"});
        else if (literal.kind == LiteralKind::kAxis && !HasAxis(input, row.text))
            faults.push_back({"InputManager", "the axis literal " + Quoted(row) + " is not an input axis"});
        else if (literal.kind == LiteralKind::kKey && StringToKey(row.text) == 0)
            faults.push_back({"InputManager", "the key literal " + Quoted(row) + " is not a key name"});
    }
    return faults;
}
