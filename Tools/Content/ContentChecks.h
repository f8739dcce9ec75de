#pragma once
#include <string>
#include <vector>

#include "Tools/Content/GameLiteralTable.h"

class InputManager;
class TagManager;

// What the builder refuses to write: each fault names the object (its path
// in the data) and the rule it breaks. Main thread.
struct ContentFault
{
    std::string path;
    std::string rule;
};
// "path: rule", one fault a line.
std::string DescribeFaults(const std::vector<ContentFault>& faults);

// Every tag literal names a tag of the tag manager, every axis literal an
// axis of the input manager and every key literal a key the input knows by name.
std::vector<ContentFault> CheckSettingsLiterals(const TagManager& tags, const InputManager& input,
                                                const std::vector<KindedLiteral>& literals = GameSettingsLiterals());
