/*
 * Parses the signature texts of all declared classes and members and keeps their names, one entry
 * per class at the class's own index. A class is taken over whole or not at all: one text that
 * fails to parse leaves its entry as it was built, while the other classes go on.
 */
#include "PlatformLayer/Vurdel/Metadata/DeclaredNames.h"

#include "PlatformLayer/Vurdel/Metadata/Signatures.h"

namespace vurdel::metadata
{
std::vector<DeclaredNames> CollectDeclaredNames(const DeclarationSet& declarations)
{
    std::vector<DeclaredNames> names(declarations.classes.size());
    for (size_t c = 0; c < declarations.classes.size(); ++c)
    {
        const CollectedClass& klass = declarations.classes[c];
        DeclaredNames collected;
        std::string error;
        ClassText text;
        bool parsed = ParseClassText(klass.signature, text, error) && !text.path.empty();
        if (parsed)
        {
            // The last part of the path is the class's own name. The number of generic parameters
            // is appended, so List with one parameter becomes List`1.
            collected.name = text.path.back();
            if (!text.genericParameters.empty())
                collected.name += "`" + std::to_string(text.genericParameters.size());
            collected.namespaze = text.namespaze;
        }
        for (const FieldDeclaration& field : klass.fields)
        {
            FieldText member;
            // After a failure the remaining texts are not parsed, since the whole entry is dropped
            // below.
            parsed = parsed && ParseFieldText(field.signature, member, error);
            collected.fields.push_back(member.name);
            // Names, constants and flags are pushed together for each field, so one index serves
            // all three. The flag tells an empty constant from none.
            const bool isString = (member.modifiers & kModifierConst) != 0 && member.hasValue && member.value.kind == ValueText::kString;
            collected.stringConstants.push_back(isString ? member.value.text : std::string());
            collected.hasStringConstant.push_back(isString);
        }
        for (const MethodDeclaration& method : klass.methods)
        {
            MethodText member;
            parsed = parsed && ParseMethodText(method.signature, member, error);
            collected.methods.push_back(member.name);
        }
        collected.known = parsed;
        if (parsed)
            names[c] = std::move(collected);
    }
    return names;
}
}
