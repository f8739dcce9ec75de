#include "PlatformLayer/Vurdel/Metadata/Signatures.h"

#include <cctype>
#include <cmath>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vurdel::metadata
{
namespace
{
bool IsIdentifierStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsIdentifierPart(char c)
{
    return IsIdentifierStart(c) || (c >= '0' && c <= '9') || c == '`';
}

struct ModifierWord
{
    const char* word;
    uint32_t bit;
};

constexpr ModifierWord kModifierWords[] = {
    {"public", kModifierPublic},     {"private", kModifierPrivate},   {"protected", kModifierProtected},
    {"internal", kModifierInternal}, {"static", kModifierStatic},     {"abstract", kModifierAbstract},
    {"sealed", kModifierSealed},     {"virtual", kModifierVirtual},   {"override", kModifierOverride},
    {"new", kModifierNew},           {"readonly", kModifierReadOnly}, {"const", kModifierConst},
};

// A cursor over one signature text.
class Reader
{
public:
    Reader(const std::string& text, std::string& error) : m_Text(text), m_Error(error) {}

    bool AtEnd()
    {
        SkipSpace();
        return m_Position >= m_Text.size();
    }

    bool Fail(const std::string& what)
    {
        if (!m_Failed)
        {
            m_Failed = true;
            m_Error = what + " at position " + std::to_string(m_Position) + " in \"" + m_Text + "\"";
        }
        return false;
    }

    char Peek()
    {
        SkipSpace();
        return m_Position < m_Text.size() ? m_Text[m_Position] : '\0';
    }

    bool Accept(char c)
    {
        if (Peek() != c)
            return false;
        ++m_Position;
        return true;
    }

    bool Expect(char c)
    {
        if (Accept(c))
            return true;
        return Fail(std::string("expected '") + c + "'");
    }

    // A word (identifier or keyword) without consuming it.
    std::string PeekWord()
    {
        SkipSpace();
        size_t end = m_Position;
        if (end < m_Text.size() && (IsIdentifierStart(m_Text[end]) || m_Text[end] == '.'))
        {
            ++end;
            while (end < m_Text.size() && IsIdentifierPart(m_Text[end]))
                ++end;
        }
        return m_Text.substr(m_Position, end - m_Position);
    }

    bool AcceptWord(const char* word)
    {
        if (PeekWord() != word)
            return false;
        m_Position += std::strlen(word);
        return true;
    }

    // A field name, or the name the compiler gives an automatic
    // property's field: "<name>k__BackingField".
    bool FieldName(std::string& out)
    {
        SkipSpace();
        if (m_Position >= m_Text.size() || m_Text[m_Position] != '<')
            return Identifier(out);
        ++m_Position;
        std::string property, suffix;
        if (!Identifier(property) || !Accept('>') || !Identifier(suffix))
            return false;
        out = "<" + property + ">" + suffix;
        return true;
    }

    bool Identifier(std::string& out)
    {
        SkipSpace();
        if (m_Position >= m_Text.size() || !IsIdentifierStart(m_Text[m_Position]))
            return Fail("expected a name");
        const size_t start = m_Position;
        while (m_Position < m_Text.size() && IsIdentifierPart(m_Text[m_Position]))
            ++m_Position;
        out = m_Text.substr(start, m_Position - start);
        return true;
    }

    // "A.B.C/D": dots and slashes kept.
    bool QualifiedName(std::string& out)
    {
        std::string part;
        if (!Identifier(part))
            return false;
        out = part;
        for (;;)
        {
            // No blank may sit inside a qualified name.
            if (m_Position < m_Text.size() && (m_Text[m_Position] == '.' || m_Text[m_Position] == '/') && m_Position + 1 < m_Text.size() &&
                IsIdentifierStart(m_Text[m_Position + 1]))
            {
                out += m_Text[m_Position++];
                if (!Identifier(part))
                    return false;
                out += part;
                continue;
            }
            return true;
        }
    }

    uint32_t Modifiers()
    {
        uint32_t bits = 0;
        for (;;)
        {
            const std::string word = PeekWord();
            bool found = false;
            for (const ModifierWord& modifier : kModifierWords)
            {
                if (word == modifier.word)
                {
                    if ((bits & modifier.bit) != 0)
                        Fail("modifier '" + word + "' given twice");
                    bits |= modifier.bit;
                    m_Position += word.size();
                    found = true;
                }
            }
            if (!found)
                return bits;
        }
    }

    bool Type(TypeText& out)
    {
        if (!QualifiedName(out.name))
            return false;
        // Type arguments follow the name without a space; "Type <name>k__BackingField"
        // is a type and a compiler-made field name.
        if (m_Position < m_Text.size() && m_Text[m_Position] == '<' && Accept('<'))
        {
            do
            {
                TypeText argument;
                if (!Type(argument))
                    return false;
                out.arguments.push_back(std::move(argument));
            } while (Accept(','));
            if (!Expect('>'))
                return false;
        }
        while (Peek() == '[')
        {
            ++m_Position;
            if (!Expect(']'))
                return Fail("only one-dimensional arrays are supported");
            ++out.arrayRank;
        }
        return true;
    }

    // <T, U> after a name.
    bool GenericParameters(std::vector<std::string>& out)
    {
        if (!Accept('<'))
            return true;
        do
        {
            std::string name;
            if (!Identifier(name))
                return false;
            for (const std::string& other : out)
            {
                if (other == name)
                    return Fail("generic parameter '" + name + "' given twice");
            }
            out.push_back(name);
        } while (Accept(','));
        return Expect('>');
    }

    bool Parameters(std::vector<ParameterText>& out)
    {
        if (!Expect('('))
            return false;
        if (Accept(')'))
            return true;
        do
        {
            ParameterText parameter;
            if (AcceptWord("ref") || AcceptWord("out"))
                parameter.type.byRef = true;
            else
                AcceptWord("params");
            if (!Type(parameter.type))
                return false;
            const char next = Peek();
            if (next != ',' && next != ')' && !Identifier(parameter.name))
                return false;
            out.push_back(std::move(parameter));
        } while (Accept(','));
        return Expect(')');
    }

    bool Number(ValueText& out)
    {
        SkipSpace();
        const size_t start = m_Position;
        const bool negative = Accept('-');
        SkipSpace();
        const char* begin = m_Text.c_str() + m_Position;
        char* end = nullptr;
        const bool hex = m_Text.compare(m_Position, 2, "0x") == 0 || m_Text.compare(m_Position, 2, "0X") == 0;
        bool isReal = false;
        if (!hex)
        {
            for (size_t i = m_Position; i < m_Text.size() && (std::isdigit(static_cast<unsigned char>(m_Text[i])) || m_Text[i] == '.' ||
                                                              m_Text[i] == 'e' || m_Text[i] == 'E' ||
                                                              ((m_Text[i] == '-' || m_Text[i] == '+') && i > m_Position &&
                                                               (m_Text[i - 1] == 'e' || m_Text[i - 1] == 'E')));
                 ++i)
            {
                if (m_Text[i] == '.' || m_Text[i] == 'e' || m_Text[i] == 'E')
                    isReal = true;
            }
        }
        errno = 0;
        bool outOfRange = false;
        if (isReal)
        {
            // Denormal values set ERANGE too; only an overflow is refused.
            const double value = std::strtod(begin, &end);
            out.kind = ValueText::kReal;
            out.real = negative ? -value : value;
            outOfRange = std::isinf(value);
        }
        else
        {
            const unsigned long long value = std::strtoull(begin, &end, hex ? 16 : 10);
            out.kind = ValueText::kInteger;
            // Two's complement, so the most negative value parses too.
            out.integer = static_cast<int64_t>(negative ? ~static_cast<uint64_t>(value) + 1 : static_cast<uint64_t>(value));
            outOfRange = errno == ERANGE;
        }
        if (end == begin || outOfRange)
        {
            m_Position = start;
            return Fail("expected a number");
        }
        m_Position += static_cast<size_t>(end - begin);
        if (m_Position < m_Text.size() && (m_Text[m_Position] == 'f' || m_Text[m_Position] == 'F'))
        {
            ++m_Position;
            if (out.kind == ValueText::kInteger)
            {
                out.kind = ValueText::kReal;
                out.real = static_cast<double>(out.integer);
            }
            out.realIsSingle = true;
        }
        else if (m_Position < m_Text.size() && (m_Text[m_Position] == 'L' || m_Text[m_Position] == 'u' || m_Text[m_Position] == 'U'))
        {
            ++m_Position;
        }
        return true;
    }

    bool String(std::string& out)
    {
        if (!Expect('"'))
            return false;
        for (;;)
        {
            if (m_Position >= m_Text.size())
                return Fail("a string is not closed");
            const char c = m_Text[m_Position++];
            if (c == '"')
                return true;
            if (c != '\\')
            {
                out += c;
                continue;
            }
            if (m_Position >= m_Text.size())
                return Fail("a string is not closed");
            const char escaped = m_Text[m_Position++];
            switch (escaped)
            {
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case '0': out += '\0'; break;
                case '\\': out += '\\'; break;
                case '"': out += '"'; break;
                case '\'': out += '\''; break;
                default: return Fail(std::string("unknown escape \\") + escaped);
            }
        }
    }

    bool Value(ValueText& out)
    {
        const char next = Peek();
        if (next == '"')
        {
            out.kind = ValueText::kString;
            return String(out.text);
        }
        if (next == '-' || (next >= '0' && next <= '9'))
        {
            if (!Number(out))
                return false;
            if (out.kind == ValueText::kInteger && Peek() == '|')
                return EnumMembers(out);
            return true;
        }
        if (AcceptWord("true"))
        {
            out.kind = ValueText::kBool;
            out.boolean = true;
            return true;
        }
        if (AcceptWord("false"))
        {
            out.kind = ValueText::kBool;
            out.boolean = false;
            return true;
        }
        if (AcceptWord("null"))
        {
            out.kind = ValueText::kNull;
            return true;
        }
        if (AcceptWord("typeof"))
        {
            out.kind = ValueText::kType;
            return Expect('(') && Type(out.type) && Expect(')');
        }
        out.kind = ValueText::kEnumMembers;
        return EnumMembers(out);
    }

    // Enum.Member | Enum.Other | 4
    bool EnumMembers(ValueText& out)
    {
        const bool startedWithNumber = out.kind == ValueText::kInteger;
        out.kind = ValueText::kEnumMembers;
        if (startedWithNumber && !Accept('|'))
            return true;
        do
        {
            const char next = Peek();
            if (next == '-' || (next >= '0' && next <= '9'))
            {
                ValueText number;
                if (!Number(number) || number.kind != ValueText::kInteger)
                    return Fail("expected an integer");
                out.integer |= number.integer;
                continue;
            }
            std::string member;
            if (!QualifiedName(member))
                return false;
            if (member.find('.') == std::string::npos)
                return Fail("an enum value is written Type.Member");
            out.members.push_back(member);
        } while (Accept('|'));
        return true;
    }

    bool Attributes(std::vector<AttributeText>& out)
    {
        while (Accept('['))
        {
            do
            {
                AttributeText attribute;
                if (!QualifiedName(attribute.type.name))
                    return false;
                if (Accept('('))
                {
                    if (!Accept(')'))
                    {
                        do
                        {
                            // Name = value, or a positional value.
                            const size_t mark = m_Position;
                            std::string word;
                            if (IsIdentifierStart(Peek()) && Identifier(word) && Accept('='))
                            {
                                ValueText value;
                                if (!Value(value))
                                    return false;
                                attribute.named.emplace_back(word, std::move(value));
                                continue;
                            }
                            m_Position = mark;
                            if (!attribute.named.empty())
                                return Fail("positional attribute arguments come before named ones");
                            ValueText value;
                            if (!Value(value))
                                return false;
                            attribute.arguments.push_back(std::move(value));
                        } while (Accept(','));
                        if (!Expect(')'))
                            return false;
                    }
                }
                out.push_back(std::move(attribute));
            } while (Accept(','));
            if (!Expect(']'))
                return false;
        }
        return true;
    }

    bool End()
    {
        if (!AtEnd())
            return Fail("unexpected text");
        return !m_Failed;
    }

private:
    void SkipSpace()
    {
        while (m_Position < m_Text.size() && (m_Text[m_Position] == ' ' || m_Text[m_Position] == '\t' || m_Text[m_Position] == '\n'))
            ++m_Position;
    }

    const std::string& m_Text;
    std::string& m_Error;
    size_t m_Position = 0;
    bool m_Failed = false;
};

constexpr uint32_t kClassModifiers = kModifierPublic | kModifierPrivate | kModifierProtected | kModifierInternal | kModifierStatic |
                                     kModifierAbstract | kModifierSealed | kModifierNew;
constexpr uint32_t kFieldModifiers = kModifierPublic | kModifierPrivate | kModifierProtected | kModifierInternal | kModifierStatic |
                                     kModifierReadOnly | kModifierConst | kModifierNew;
constexpr uint32_t kMethodModifiers = kModifierPublic | kModifierPrivate | kModifierProtected | kModifierInternal | kModifierStatic |
                                      kModifierAbstract | kModifierSealed | kModifierVirtual | kModifierOverride | kModifierNew;

// Attributes and modifiers, which every kind of signature starts with.
bool Head(Reader& reader, std::vector<AttributeText>& attributes, uint32_t& modifiers, uint32_t allowed)
{
    if (!reader.Attributes(attributes))
        return false;
    modifiers = reader.Modifiers();
    if ((modifiers & ~allowed) != 0)
        return reader.Fail("a modifier that does not apply here");
    const uint32_t access = modifiers & (kModifierPublic | kModifierPrivate | kModifierInternal);
    if ((access & (access - 1)) != 0)
        return reader.Fail("more than one access modifier");
    return true;
}

// "Namespace.Outer/Inner" into a namespace and a nesting path.
bool SplitClassName(Reader& reader, const std::string& name, ClassText& out)
{
    size_t start = 0;
    const size_t firstSlash = name.find('/');
    const std::string top = name.substr(0, firstSlash);
    const size_t dot = top.rfind('.');
    out.namespaze = dot != std::string::npos ? top.substr(0, dot) : "";
    out.path.push_back(dot != std::string::npos ? top.substr(dot + 1) : top);
    if (firstSlash == std::string::npos)
        return true;
    start = firstSlash + 1;
    for (;;)
    {
        const size_t slash = name.find('/', start);
        const std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.find('.') != std::string::npos)
            return reader.Fail("a nested class name has no namespace");
        out.path.push_back(part);
        if (slash == std::string::npos)
            return true;
        start = slash + 1;
    }
}
}

bool ParseClassText(const std::string& text, ClassText& out, std::string& error)
{
    Reader reader(text, error);
    out = ClassText();
    if (!Head(reader, out.attributes, out.modifiers, kClassModifiers))
        return false;
    if (reader.AcceptWord("class"))
        out.kind = ClassText::kClass;
    else if (reader.AcceptWord("struct"))
        out.kind = ClassText::kStruct;
    else if (reader.AcceptWord("interface"))
        out.kind = ClassText::kInterface;
    else if (reader.AcceptWord("enum"))
        out.kind = ClassText::kEnum;
    else if (reader.AcceptWord("delegate"))
        out.kind = ClassText::kDelegate;
    else
        return reader.Fail("expected class, struct, interface, enum or delegate");

    if (out.kind == ClassText::kDelegate && !reader.Type(out.delegateReturn))
        return false;
    std::string name;
    if (!reader.QualifiedName(name) || !SplitClassName(reader, name, out))
        return false;
    if (!reader.GenericParameters(out.genericParameters))
        return false;
    if (out.kind == ClassText::kDelegate)
        return reader.Parameters(out.delegateParameters) && reader.End();

    if (reader.Accept(':'))
    {
        do
        {
            TypeText base;
            if (!reader.Type(base))
                return false;
            out.bases.push_back(std::move(base));
        } while (reader.Accept(','));
    }
    if (out.kind == ClassText::kEnum)
    {
        if (out.bases.size() > 1)
            return reader.Fail("an enum has one underlying type");
        if (!out.genericParameters.empty())
            return reader.Fail("an enum cannot be generic");
        if (!reader.Expect('{'))
            return false;
        int64_t next = 0;
        if (!reader.Accept('}'))
        {
            do
            {
                if (reader.Peek() == '}')
                    break;  // a trailing comma
                std::string member;
                if (!reader.Identifier(member))
                    return false;
                for (const auto& existing : out.enumValues)
                {
                    if (existing.first == member)
                        return reader.Fail("enum member '" + member + "' given twice");
                }
                if (reader.Accept('='))
                {
                    ValueText value;
                    if (!reader.Number(value) || value.kind != ValueText::kInteger)
                        return reader.Fail("an enum value is an integer");
                    next = value.integer;
                }
                out.enumValues.emplace_back(member, next);
                ++next;
            } while (reader.Accept(','));
            if (!reader.Expect('}'))
                return false;
        }
    }
    return reader.End();
}

bool ParseFieldText(const std::string& text, FieldText& out, std::string& error)
{
    Reader reader(text, error);
    out = FieldText();
    if (!Head(reader, out.attributes, out.modifiers, kFieldModifiers))
        return false;
    if (!reader.Type(out.type) || !reader.FieldName(out.name))
        return false;
    if (reader.Accept('='))
    {
        out.hasValue = true;
        if (!reader.Value(out.value))
            return false;
    }
    if ((out.modifiers & kModifierConst) != 0 && !out.hasValue)
        return reader.Fail("a constant needs its value");
    if ((out.modifiers & kModifierConst) == 0 && out.hasValue)
        return reader.Fail("only constants have a value in their declaration");
    return reader.End();
}

bool ParseMethodText(const std::string& text, MethodText& out, std::string& error)
{
    Reader reader(text, error);
    out = MethodText();
    if (!Head(reader, out.attributes, out.modifiers, kMethodModifiers))
        return false;
    const std::string word = reader.PeekWord();
    if (word == ".ctor" || word == ".cctor")
    {
        reader.AcceptWord(word.c_str());
        out.name = word;
        out.returnType.name = "void";
    }
    else
    {
        if (!reader.Type(out.returnType) || !reader.Identifier(out.name))
            return false;
        if (!reader.GenericParameters(out.genericParameters))
            return false;
    }
    if (!reader.Parameters(out.parameters))
        return false;
    return reader.End();
}

std::string FormatTypeText(const TypeText& type)
{
    std::string text = type.byRef ? "ref " + type.name : type.name;
    if (!type.arguments.empty())
    {
        text += '<';
        for (size_t i = 0; i < type.arguments.size(); ++i)
        {
            if (i > 0)
                text += ", ";
            text += FormatTypeText(type.arguments[i]);
        }
        text += '>';
    }
    for (uint32_t i = 0; i < type.arrayRank; ++i)
        text += "[]";
    return text;
}
}
