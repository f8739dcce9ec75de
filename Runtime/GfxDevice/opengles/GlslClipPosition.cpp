/*
 * Decides from GLSL source text alone whether a vertex stage computes the plain transformed
 * position, by matching token sequences instead of parsing the language. The text is cut into
 * tokens once; the sole write to gl_Position is located and compared with a fixed pattern, and its
 * operand is then either matched inline or followed back to one variable declaration. A last pass
 * over the preprocessor tokens refuses macros over the names relied on. A shape that does not
 * match answers false, so an unusual but equivalent spelling is refused rather than accepted.
 */
#include "Runtime/GfxDevice/opengles/GlslClipPosition.h"

#include <cctype>
#include <string>
#include <vector>

namespace
{
bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool IsNamePart(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.'; }

// The text as tokens: names, numbers (with their dots and exponents) and
// operators of one or two characters. Comments are dropped; a preprocessor
// line becomes one token starting with '#'.
std::vector<std::string> Tokenize(std::string_view text)
{
    std::vector<std::string> tokens;
    size_t i = 0;
    bool lineStart = true;
    while (i < text.size())
    {
        const char c = text[i];
        if (c == '\n')
        {
            lineStart = true;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c)) != 0)
        {
            ++i;
            continue;
        }
        if (text.compare(i, 2, "//") == 0)
        {
            while (i < text.size() && text[i] != '\n')
                ++i;
            continue;
        }
        if (text.compare(i, 2, "/*") == 0)
        {
            const size_t end = text.find("*/", i + 2);
            i = end == std::string_view::npos ? text.size() : end + 2;
            continue;
        }
        // Blanks and comments leave lineStart set, so an indented directive is still recognised; a
        // '#' after another token on its line is not a directive.
        if (c == '#' && lineStart)
        {
            const size_t end = text.find('\n', i);
            const size_t stop = end == std::string_view::npos ? text.size() : end;
            tokens.emplace_back(text.substr(i, stop - i));
            i = stop;
            continue;
        }
        lineStart = false;
        size_t end = i + 1;
        // A number keeps its dot while a name gives it up: 1.0 and .5 are single tokens, but
        // _glesVertex.xyz becomes three. kObjectToWorldPosition is spelled in that same division,
        // so a change here has to be carried over to it.
        if (IsNameStart(c) || std::isdigit(static_cast<unsigned char>(c)) != 0 || (c == '.' && end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) != 0))
        {
            // Names stop at a dot: members are tokens of their own.
            const bool number = !IsNameStart(c);
            while (end < text.size() && (number ? IsNamePart(text[end]) : (IsNamePart(text[end]) && text[end] != '.')))
                ++end;
        }
        else if (end < text.size() && std::string_view("=+-*/%&|^<>!").find(c) != std::string_view::npos &&
                 (text[end] == '=' || (text[end] == c && std::string_view("+-&|<>").find(c) != std::string_view::npos)))
            ++end;
        tokens.emplace_back(text.substr(i, end - i));
        i = end;
    }
    return tokens;
}

bool IsAssignment(const std::string& token)
{
    // Tokenize joins == and <= into single tokens, so a comparison is not mistaken for the lone =
    // that marks a write.
    return token == "=" || token == "+=" || token == "-=" || token == "*=" || token == "/=" || token == "%=" || token == "&=" || token == "|=" ||
           token == "^=" || token == "++" || token == "--" || token == "<<=" || token == ">>=";
}

// Where a write to the name at index starts its operator: past a member
// and index chain; npos when the name is only read there.
size_t WriteOperator(const std::vector<std::string>& tokens, size_t index)
{
    // A prefix ++ or -- stands before the name, so here the operator lies behind the index.
    if (index > 0 && (tokens[index - 1] == "++" || tokens[index - 1] == "--"))
        return index - 1;
    size_t next = index + 1;
    // For pos.xyz[i] = v the loop steps over the member and the whole bracket, nested ones
    // included, and lands on the = sign; for pos.x + v it stops at the + and the answer is npos.
    while (next < tokens.size())
    {
        if (tokens[next] == "." && next + 1 < tokens.size())
            next += 2;
        else if (tokens[next] == "[")
        {
            int depth = 0;
            for (; next < tokens.size(); ++next)
            {
                depth += tokens[next] == "[" ? 1 : tokens[next] == "]" ? -1 : 0;
                if (depth == 0)
                    break;
            }
            ++next;
        }
        else
            break;
    }
    return next < tokens.size() && IsAssignment(tokens[next]) ? next : std::string::npos;
}

bool Matches(const std::vector<std::string>& tokens, size_t at, const std::vector<std::string>& pattern)
{
    // Tokens that end before the pattern does are a mismatch, which spares the callers a length
    // check.
    if (at + pattern.size() > tokens.size())
        return false;
    for (size_t k = 0; k < pattern.size(); ++k)
    {
        if (tokens[at + k] != pattern[k])
            return false;
    }
    return true;
}

const std::vector<std::string> kObjectToWorldPosition = {"kestu_ObjectToWorld", "*", "vec4", "(", "_glesVertex", ".", "xyz", ",", "1.0", ")"};

// A preprocessor line that defines one of the names.
bool DefinesAny(const std::string& line, const std::vector<std::string>& names)
{
    // Index 0 is the '#'; blanks may stand between it and the directive's name.
    size_t at = 1;
    while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at])) != 0)
        ++at;
    if (line.compare(at, 6, "define") != 0)
        return false;
    at += 6;
    while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at])) != 0)
        ++at;
    size_t end = at;
    while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) != 0 || line[end] == '_'))
        ++end;
    // The whole macro name is compared: #define vec4x does not count as one over vec4, while a
    // function-like vec4(x) does, since the name ends at the parenthesis.
    const std::string defined = line.substr(at, end - at);
    for (const std::string& name : names)
    {
        if (defined == name)
            return true;
    }
    return false;
}
} // namespace

bool HasPlainClipPosition(std::string_view vertexText)
{
    const std::vector<std::string> tokens = Tokenize(vertexText);
    size_t write = std::string::npos;
    // Preprocessor conditions are not evaluated: one write in each branch of an #if counts as two
    // and is refused.
    for (size_t i = 0; i < tokens.size(); ++i)
    {
        if (tokens[i] != "gl_Position" || WriteOperator(tokens, i) == std::string::npos)
            continue;
        if (write != std::string::npos)
            return false;
        write = i;
    }
    // Exactly "gl_Position = kestu_MatrixVP * <position> ;".
    if (write == std::string::npos || !Matches(tokens, write, {"gl_Position", "=", "kestu_MatrixVP", "*"}))
        return false;
    // Four tokens precede the operand: gl_Position, =, kestu_MatrixVP and *. The operand may
    // already lie past the last token, which the checks below allow for.
    const size_t operand = write + 4;
    std::vector<std::string> names = {"gl_Position", "kestu_MatrixVP", "kestu_ObjectToWorld", "_glesVertex", "vec4"};
    std::vector<std::string> product = {"("};
    product.insert(product.end(), kObjectToWorldPosition.begin(), kObjectToWorldPosition.end());
    product.insert(product.end(), {")", ";"});
    if (!Matches(tokens, operand, product))
    {
        // A variable: declared once from the object-to-world product, never
        // written again nor handed to a function (which could write it).
        if (operand + 1 >= tokens.size() || tokens[operand + 1] != ";" || !IsNameStart(tokens[operand][0]))
            return false;
        const std::string& variable = tokens[operand];
        std::vector<std::string> declaration = {"vec4", variable, "="};
        declaration.insert(declaration.end(), kObjectToWorldPosition.begin(), kObjectToWorldPosition.end());
        declaration.push_back(";");
        int declarations = 0;
        for (size_t i = 0; i < tokens.size(); ++i)
        {
            if (tokens[i] != variable)
                continue;
            // A declaration of the same name in another scope also lands here: it must equal the
            // expected one, and a second equal one makes the count two, which is refused.
            if (i > 0 && tokens[i - 1] == "vec4")
            {
                if (!Matches(tokens, i - 1, declaration))
                    return false;
                ++declarations;
                continue;
            }
            if (WriteOperator(tokens, i) != std::string::npos)
                return false;
            // An argument is the bare name between ( or , and ) or a comma: f(pos) is refused
            // because the parameter could be out or inout, while vec4(pos.xyz, 1.0) passes as a
            // read of its members.
            const bool argument = i > 0 && (tokens[i - 1] == "(" || tokens[i - 1] == ",") && i + 1 < tokens.size() &&
                                  (tokens[i + 1] == ")" || tokens[i + 1] == ",");
            if (argument)
                return false;
        }
        if (declarations != 1)
            return false;
        names.push_back(variable);
    }
    // This pass comes last because the variable's name joins the list only once it is known.
    for (const std::string& token : tokens)
    {
        if (token[0] == '#' && DefinesAny(token, names))
            return false;
    }
    return true;
}
