/*
 * Parses JSON text into managed objects by recursive descent, in one forward pass. NextToken
 * classifies what comes next without consuming it, ParseValue chooses the matching parser, and
 * objects and arrays call ParseValue again for their contents. The chosen parser moves the
 * position, so each one relies on starting at its own first character. A shared failure flag
 * separates a malformed value from a JSON null, because both come back as a null pointer.
 */
#include <charconv>
#include <cstdint>
#include <string>

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Game/Manifest/ManifestJson.h"
#include "Scripts/Game/Support/GameDictionaries.h"

namespace
{
enum class JsonToken
{
    None,
    ObjectStart,
    ObjectEnd,
    ArrayStart,
    ArrayEnd,
    Colon,
    Comma,
    String,
    Number,
    True,
    False,
    Null,
};

// Form feed and vertical tab are accepted besides the four white-space characters that JSON
// defines.
bool IsJsonSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v'; }
// Marks where an unquoted word stops, so "12," and "12]" both give the word "12".
bool IsWordBreak(char16_t c) { return IsJsonSpace(c) || c == u'{' || c == u'}' || c == u'[' || c == u']' || c == u',' || c == u':' || c == u'"'; }

// Returns -1 for a character that is not a hex digit. For 'b' the result is 1 + 10 = 11.
int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// One pass over the text; any fault stops it and the whole parse gives null.
class ManifestJsonReader
{
public:
    explicit ManifestJsonReader(const VurdelString* text) : m_Text(text->chars), m_Length(static_cast<size_t>(text->length)) {}

    VurdelObject* ParseDocument()
    {
        // The document itself is depth 0 and its outermost container depth 1, so 64 nested
        // containers are read and the 65th fails. Empty text has no token and fails as well.
        VurdelObject* value = ParseValue(NextToken(), 0);
        return m_Failed ? nullptr : value;
    }

private:
    bool AtEnd() const { return m_Position >= m_Length; }
    // Does no bounds check; callers test AtEnd first.
    char16_t Peek() const { return m_Text[m_Position]; }

    // Returns null so that a parser can fail in one statement. The flag is not reset within a
    // parse, so every enclosing level sees it.
    VurdelObject* Fail()
    {
        m_Failed = true;
        return nullptr;
    }

    void SkipSpace()
    {
        while (!AtEnd() && IsJsonSpace(Peek()))
            ++m_Position;
    }

    // The view points into the source text and copies nothing. Callers that accept the word move
    // the position themselves.
    std::u16string_view PeekWord() const
    {
        size_t end = m_Position;
        while (end < m_Length && !IsWordBreak(m_Text[end]))
            ++end;
        return std::u16string_view(m_Text + m_Position, end - m_Position);
    }

    // The token at the position, not consumed, after white space.
    JsonToken NextToken()
    {
        SkipSpace();
        if (AtEnd())
            return JsonToken::None;
        switch (Peek())
        {
        case u'{': return JsonToken::ObjectStart;
        case u'}': return JsonToken::ObjectEnd;
        case u'[': return JsonToken::ArrayStart;
        case u']': return JsonToken::ArrayEnd;
        case u',': return JsonToken::Comma;
        case u':': return JsonToken::Colon;
        case u'"': return JsonToken::String;
        // The first character alone makes it a number; a leading plus sign or full stop does not.
        case u'-':
        case u'0': case u'1': case u'2': case u'3': case u'4':
        case u'5': case u'6': case u'7': case u'8': case u'9': return JsonToken::Number;
        default: break;
        }
        // The whole word is compared, so "trueish" is no token instead of true followed by stray
        // letters.
        const std::u16string_view word = PeekWord();
        if (word == u"true")
            return JsonToken::True;
        if (word == u"false")
            return JsonToken::False;
        if (word == u"null")
            return JsonToken::Null;
        // None stands for both the end of the text and an unknown word; the parsers treat either
        // as a failure.
        return JsonToken::None;
    }

    VurdelObject* ParseValue(JsonToken token, int32_t depth)
    {
        switch (token)
        {
        case JsonToken::String: return ParseString();
        case JsonToken::Number: return ParseNumber();
        case JsonToken::ObjectStart: return ParseObject(depth + 1);
        case JsonToken::ArrayStart: return ParseArray(depth + 1);
        case JsonToken::True:
        case JsonToken::False:
        {
            // The lengths of "true" and "false". NextToken has matched the full word, so the step
            // stays inside the text.
            m_Position += token == JsonToken::True ? 4 : 5;
            const bool value = token == JsonToken::True;
            return vurdel::Box(vurdel::Corlib().boolean, &value);
        }
        // Null without the failure flag is a valid value. Callers must therefore test m_Failed and
        // not the pointer.
        case JsonToken::Null: m_Position += 4; return nullptr;
        default: return Fail();
        }
    }

    VurdelObject* ParseObject(int32_t depth)
    {
        // Checked before anything is consumed or allocated, which limits how deep the native stack
        // can grow.
        if (depth > kManifestJsonMaxDepth)
            return Fail();
        ++m_Position;  // {
        VurdelDictionary* table = KestuGame::NewStringDictionary(vurdel::Corlib().object);
        // A failure inside a nested value ends the loop here and leads to the null return below
        // it.
        while (!m_Failed)
        {
            const JsonToken token = NextToken();
            // Commas are skipped and not counted, so {"a":1,,"b":2,} reads the same as
            // {"a":1,"b":2}.
            if (token == JsonToken::Comma)
            {
                ++m_Position;
                continue;
            }
            if (token == JsonToken::ObjectEnd)
            {
                ++m_Position;
                return table;
            }
            if (token != JsonToken::String)
                return Fail();
            VurdelString* name = ParseString();
            if (m_Failed || NextToken() != JsonToken::Colon)
                return Fail();
            ++m_Position;  // :
            VurdelObject* value = ParseValue(NextToken(), depth);
            // A null value is stored too: {"a":null} leaves the key "a" present in the dictionary.
            if (!m_Failed)
                KestuGame::DictionarySet(table, name, value);
        }
        return nullptr;
    }

    VurdelObject* ParseArray(int32_t depth)
    {
        if (depth > kManifestJsonMaxDepth)
            return Fail();
        ++m_Position;  // [
        VurdelList* list = vurdel::NewList(vurdel::Corlib().object);
        while (!m_Failed)
        {
            const JsonToken token = NextToken();
            if (token == JsonToken::Comma)
            {
                ++m_Position;
                continue;
            }
            if (token == JsonToken::ArrayEnd)
            {
                ++m_Position;
                return list;
            }
            // The token is handed on unconsumed. A stray } or the end of the text falls to the
            // default case and fails, so "[1" gives null.
            VurdelObject* value = ParseValue(token, depth);
            // The list takes the address of the element's storage, which for a reference is the
            // address of the pointer.
            if (!m_Failed)
                vurdel::ListAdd(list, &value);
        }
        return nullptr;
    }

    // The end of the text ends a string that has no closing quote.
    VurdelString* ParseString()
    {
        ++m_Position;  // "
        std::u16string text;
        while (!AtEnd())
        {
            // The position moves past the character as it is read, so the closing quote is already
            // consumed when the loop ends.
            const char16_t c = m_Text[m_Position++];
            if (c == u'"')
                break;
            if (c != u'\\')
            {
                text.push_back(c);
                continue;
            }
            if (AtEnd())
                break;
            const char16_t escape = m_Text[m_Position++];
            switch (escape)
            {
            case u'"':
            case u'\\':
            case u'/': text.push_back(escape); break;
            case u'b': text.push_back(u'\b'); break;
            case u'f': text.push_back(u'\f'); break;
            case u'n': text.push_back(u'\n'); break;
            case u'r': text.push_back(u'\r'); break;
            case u't': text.push_back(u'\t'); break;
            case u'u':
            {
                char16_t unit = 0;
                for (int i = 0; i < 4; ++i)
                {
                    // Too few digits fail the whole parse, unlike a missing closing quote. The end
                    // is tested first, so nothing is read beyond the text.
                    const int digit = AtEnd() ? -1 : HexDigit(m_Text[m_Position++]);
                    if (digit < 0)
                        return static_cast<VurdelString*>(Fail());
                    unit = static_cast<char16_t>(unit * 16 + digit);
                }
                // Each escape adds one UTF-16 unit, so a surrogate pair written as two escapes
                // joins up without further work.
                text.push_back(unit);
                break;
            }
            default: break;  // an unknown escape adds nothing
            }
        }
        return vurdel::NewStringUTF16(text.data(), text.size());
    }

    // The word up to the next break; Int64 without a full stop, else Double;
    // what does not parse is 0 of its kind.
    VurdelObject* ParseNumber()
    {
        // Holds at least the digit or minus sign that NextToken saw, so the position always
        // advances.
        const std::u16string_view word = PeekWord();
        m_Position += word.size();
        std::string ascii;
        bool hasStop = false;
        for (char16_t c : word)
        {
            hasStop = hasStop || c == u'.';
            // from_chars needs narrow characters. The question mark is no part of a number, so a
            // word with a non-ASCII character ends up as 0.
            ascii.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        }
        const char* first = ascii.data();
        const char* last = first + ascii.size();
        if (!hasStop)
        {
            int64_t value = 0;
            // Catches overflow as well as leftovers: 9223372036854775808 is one too large for
            // Int64 and gives 0. For "12x" the parse has already stored 12, which is why the value
            // is set back.
            if (const auto parsed = std::from_chars(first, last, value); parsed.ec != std::errc() || parsed.ptr != last)
                value = 0;
            return vurdel::Box(vurdel::Corlib().int64, &value);
        }
        double value = 0.0;
        if (const auto parsed = std::from_chars(first, last, value); parsed.ec != std::errc() || parsed.ptr != last)
            value = 0.0;
        return vurdel::Box(vurdel::Corlib().doubleClass, &value);
    }

    // Points into the managed string without owning it, so the string has to stay alive while the
    // reader is in use.
    const char16_t* m_Text;
    size_t m_Length;
    size_t m_Position = 0;
    bool m_Failed = false;
};
}

VurdelObject* ManifestJson_Parse(VurdelString* text)
{
    VURDEL_METHOD_FRAME(ManifestJson_Parse);
    // Must come before the reader is built, because its constructor reads the string's fields at
    // once.
    if (text == nullptr)
        return nullptr;
    ManifestJsonReader reader(text);
    return reader.ParseDocument();
}
