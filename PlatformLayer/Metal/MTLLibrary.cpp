/*
 * Stands in for a shader compiler by scanning the source text. Compile first collects "#error"
 * lines, which end it without a library, then "#warning" lines, which fill the error object but
 * let it go on. It then walks the source for the function qualifiers and records a name and type
 * for each declaration found. The library built from that list answers name lookups with new
 * function objects.
 */
#include "PlatformLayer/Metal/MTLLibrary.h"

#include <cctype>
#include <sstream>

namespace
{
bool IsIdentifierCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// The identifier right before the first "(" after the qualifier: the
// return type may hold templates and namespaces (metal::float4, vec<half, 4>).
bool FunctionNameAfter(const std::string& source, size_t position, std::string& name)
{
    // For "vertex metal::float4 vs_main (uint id" the scan finds the parenthesis, steps back over
    // the space, then back over identifier characters to the space before the name, and gives
    // "vs_main".
    const size_t open = source.find('(', position);
    // A semicolon or brace before the parenthesis means that the qualifier does not start a
    // function declaration, so a later function's name must not be taken for it.
    const size_t stop = source.find_first_of(";{}", position);
    if (open == std::string::npos || (stop != std::string::npos && stop < open))
        return false;
    size_t end = open;
    while (end > position && std::isspace(static_cast<unsigned char>(source[end - 1])) != 0)
        --end;
    size_t begin = end;
    while (begin > position && IsIdentifierCharacter(source[begin - 1]))
        --begin;
    // No identifier before the parenthesis, or one that starts with a digit, is no function name.
    if (begin == end || std::isdigit(static_cast<unsigned char>(source[begin])) != 0)
        return false;
    name = source.substr(begin, end - begin);
    return true;
}

// The text of each "#<directive> text" line.
std::vector<std::string> DirectiveTexts(const std::string& source, const char* directive)
{
    std::vector<std::string> texts;
    std::istringstream lines(source);
    std::string line;
    const std::string marker = std::string("#") + directive;
    while (std::getline(lines, line))
    {
        const size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line.compare(first, marker.size(), marker) == 0)
        {
            const size_t text = line.find_first_not_of(" \t", first + marker.size());
            // A directive without text still adds an empty entry, so a bare "#error" line fails
            // the compile too.
            texts.push_back(text != std::string::npos ? line.substr(text) : std::string());
        }
    }
    return texts;
}

// One line per text, such as "program_source: error: bad type" for kind "error".
std::string Joined(const std::vector<std::string>& texts, const char* kind)
{
    std::string joined;
    for (const std::string& text : texts)
        joined += std::string("program_source: ") + kind + ": " + text + "\n";
    return joined;
}
}

std::vector<std::string> MTLLibrary::functionNames() const
{
    std::vector<std::string> names;
    for (const Declaration& function : m_Functions)
        names.push_back(function.name);
    return names;
}

// Makes a new object on each call. If a name was declared twice, the first declaration wins.
MTLRef<MTLFunction> MTLLibrary::newFunctionWithName(const char* name) const
{
    for (const Declaration& function : m_Functions)
        if (name != nullptr && function.name == name)
            return MTLMake<MTLFunction>(function.name, function.type);
    return {};
}

MTLRef<MTLLibrary> MTLLibrary::Compile(const std::string& source, MTLRef<MTLCompileError>& error)
{
    // Drops an error left from an earlier call, so that a compile without messages ends with a nil
    // error.
    error.reset();
    const std::vector<std::string> errors = DirectiveTexts(source, "error");
    if (!errors.empty())
    {
        // Code 3 comes with a nil library, code 4 below with a usable one; callers must look at
        // the library, not just at the error, to tell failure.
        error = MTLMake<MTLCompileError>(3, Joined(errors, "error"));
        return {};
    }
    const std::vector<std::string> warnings = DirectiveTexts(source, "warning");
    if (!warnings.empty())
        error = MTLMake<MTLCompileError>(4, Joined(warnings, "warning"));

    static const struct
    {
        const char* keyword;
        MTLFunctionType type;
    } kQualifiers[] = {{"vertex", MTLFunctionTypeVertex}, {"fragment", MTLFunctionTypeFragment}, {"kernel", MTLFunctionTypeKernel}};
    std::vector<Declaration> functions;
    for (size_t i = 0; i < source.size(); ++i)
    {
        // A qualifier has to start a word: the "vertex" inside "my_vertex" is passed over.
        if (i > 0 && IsIdentifierCharacter(source[i - 1]))
            continue;
        for (const auto& qualifier : kQualifiers)
        {
            const size_t length = std::char_traits<char>::length(qualifier.keyword);
            // White space must follow the keyword, which keeps out names such as "vertex_id" and a
            // keyword at the very end of the source.
            if (source.compare(i, length, qualifier.keyword) != 0 || i + length >= source.size() ||
                std::isspace(static_cast<unsigned char>(source[i + length])) == 0)
                continue;
            std::string name;
            if (FunctionNameAfter(source, i + length, name))
                functions.push_back({name, qualifier.type});
        }
    }
    // Source without any declaration still gives a library, with an empty function list.
    return MTLMake<MTLLibrary>(std::move(functions));
}
