/*
 * Turns the service's JSON text into a GameServiceDocument and back. Reading parses the whole
 * text, then walks the tree with one MemberReader for each object. The readers share a single
 * error string: the first fault put there makes later lookups find nothing, so the walk needs no
 * check after each member. A failed read leaves the caller an empty document, not a partial one.
 * Writing streams the members in a fixed order and leaves out absent texts and empty file names,
 * which read back as the same absence.
 */
#include "PlatformLayer/GameKit/GameServiceStore.h"

#include <cmath>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

namespace
{
using Value = rapidjson::Value;

// Reads members of one object; the first fault is kept and later reads do
// nothing.
class MemberReader
{
public:
    // Keeps references to the object and the error string, so both must outlive the reader. The
    // path prefix is empty for the root, which is why paths in messages start with a dot.
    MemberReader(const Value& object, std::string where, std::string& error) : m_Object(object), m_Where(std::move(where)), m_Error(error) {}

    // Null stands for a missing member, a JSON null or an earlier fault; in each case the caller's
    // default stays as it was. The object must be a JSON object, as FindMember requires one.
    const Value* Find(const char* name)
    {
        if (!m_Error.empty())
            return nullptr;
        const auto member = m_Object.FindMember(name);
        return member != m_Object.MemberEnd() && !member->value.IsNull() ? &member->value : nullptr;
    }

    void Text(const char* name, std::optional<std::string>& out)
    {
        if (const Value* value = Find(name))
        {
            // The length is passed so that a text with a NUL inside is kept whole. An empty string
            // still fills the optional, which keeps "" apart from a missing member.
            if (value->IsString())
                out.emplace(value->GetString(), value->GetStringLength());
            else
                Fail(name, "a string");
        }
    }

    void Text(const char* name, std::string& out)
    {
        std::optional<std::string> text;
        Text(name, text);
        if (text)
            out = std::move(*text);
    }

    void FileName(const char* name, std::string& out)
    {
        Text(name, out);
        // An empty name means no file and passes. "photos/a.png" fails for its slash.
        if (!out.empty() && !IsPlainFileName(out))
            Fail(name, "a file name beside the document");
    }

    void Flag(const char* name, bool& out)
    {
        if (const Value* value = Find(name))
        {
            if (value->IsBool())
                out = value->GetBool();
            else
                Fail(name, "true or false");
        }
    }

    // 9223372036854775807 is the largest value accepted. One more is a fault, and so is 1.0, which
    // the parser holds as a double.
    void Integer(const char* name, int64_t& out)
    {
        if (const Value* value = Find(name))
        {
            if (value->IsInt64())
                out = value->GetInt64();
            else
                Fail(name, "an integer of 64 bits");
        }
    }

    void Number(const char* name, double& out)
    {
        if (const Value* value = Find(name))
        {
            // Integers pass too: a date of 100 is read as 100.0.
            if (value->IsNumber())
                out = value->GetDouble();
            else
                Fail(name, "a number");
        }
    }

    // Calls read(element, where) for each element of an array member.
    template <class Read>
    void Array(const char* name, Read read)
    {
        const Value* value = Find(name);
        if (value == nullptr)
            return;
        if (!value->IsArray())
        {
            Fail(name, "an array");
            return;
        }
        // The error is tested before each element, so the first bad one ends the loop. Paths grow
        // with the nesting: a text as the value of the third score of the first board gives
        // ".leaderboards[0].scores[2].value is not an integer of 64 bits".
        for (rapidjson::SizeType i = 0; i < value->Size() && m_Error.empty(); ++i)
            read((*value)[i], m_Where + "." + name + "[" + std::to_string(i) + "]");
    }

    bool Fail(const char* name, const char* expected)
    {
        if (m_Error.empty())
            m_Error = m_Where + "." + name + " is not " + expected;
        return false;
    }

private:
    const Value& m_Object;
    std::string m_Where;
    std::string& m_Error;
};

// Answers whether there is no fault so far, not only whether this value is an object. It has to
// come before a MemberReader is made on the value.
bool RequireObject(const Value& value, const std::string& where, std::string& error)
{
    if (!value.IsObject() && error.empty())
        error = where + " is not an object";
    return error.empty();
}

// Takes the base type, so that the local player and the other players are read by the same code.
void ReadPlayer(MemberReader& reader, StoredPlayer& player)
{
    reader.Text("playerID", player.playerID);
    reader.Text("alias", player.alias);
    reader.FileName("photo", player.photo);
}

void ReadIdentifier(const Value& value, const std::string& where, std::string& out, std::string& error)
{
    if (value.IsString())
        out.assign(value.GetString(), value.GetStringLength());
    else if (error.empty())
        error = where + " is not a string";
}

// Fills the document as it goes and may leave it half filled on false; ReadGameServiceDocument
// then empties it.
bool ReadRoot(const Value& root, GameServiceDocument& document, std::string& error)
{
    if (!RequireObject(root, "the document", error))
        return false;
    MemberReader reader(root, "", error);
    // An empty object still makes a local player, with default fields; only a missing or null
    // member leaves the optional empty.
    if (const Value* local = reader.Find("localPlayer"))
    {
        if (!RequireObject(*local, ".localPlayer", error))
            return false;
        StoredLocalPlayer player;
        MemberReader fields(*local, ".localPlayer", error);
        ReadPlayer(fields, player);
        fields.Flag("underage", player.underage);
        fields.Array("friends", [&](const Value& id, const std::string& where) {
            // The new element is appended first and filled in place. If the identifier is no
            // string, the empty entry goes away with the rest of the document.
            ReadIdentifier(id, where, player.friends.emplace_back(), error);
        });
        document.localPlayer = std::move(player);
    }
    reader.Array("players", [&](const Value& element, const std::string& where) {
        if (!RequireObject(element, where, error))
            return;
        MemberReader fields(element, where, error);
        ReadPlayer(fields, document.players.emplace_back());
    });
    reader.Array("leaderboards", [&](const Value& element, const std::string& where) {
        if (!RequireObject(element, where, error))
            return;
        // The reference stays valid while the scores are read, since the list of boards grows
        // again only at the next element.
        StoredLeaderboard& board = document.leaderboards.emplace_back();
        MemberReader fields(element, where, error);
        fields.Text("identifier", board.identifier);
        fields.Text("title", board.title);
        fields.Array("scores", [&](const Value& scoreValue, const std::string& scoreWhere) {
            if (!RequireObject(scoreValue, scoreWhere, error))
                return;
            StoredScore& score = board.scores.emplace_back();
            MemberReader scoreFields(scoreValue, scoreWhere, error);
            scoreFields.Text("playerID", score.playerID);
            scoreFields.Integer("value", score.value);
            scoreFields.Number("date", score.date);
        });
    });
    reader.Array("achievementDescriptions", [&](const Value& element, const std::string& where) {
        if (!RequireObject(element, where, error))
            return;
        StoredAchievementDescription& description = document.descriptions.emplace_back();
        MemberReader fields(element, where, error);
        fields.Text("identifier", description.identifier);
        fields.Text("title", description.title);
        fields.Text("achievedDescription", description.achievedDescription);
        fields.Text("unachievedDescription", description.unachievedDescription);
        fields.Flag("hidden", description.hidden);
        fields.Integer("maximumPoints", description.maximumPoints);
        fields.FileName("image", description.image);
    });
    reader.Array("achievements", [&](const Value& element, const std::string& where) {
        if (!RequireObject(element, where, error))
            return;
        StoredAchievement& achievement = document.achievements.emplace_back();
        MemberReader fields(element, where, error);
        fields.Text("identifier", achievement.identifier);
        fields.Number("percentComplete", achievement.percentComplete);
        fields.Number("lastReportedDate", achievement.lastReportedDate);
    });
    return error.empty();
}

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// An absent text writes no key at all, while an empty one is written as "". Reading tells the two
// apart again.
void WriteText(Writer& writer, const char* name, const std::optional<std::string>& text)
{
    if (!text)
        return;
    writer.Key(name);
    writer.String(text->data(), static_cast<rapidjson::SizeType>(text->size()));
}

void WriteText(Writer& writer, const char* name, const std::string& text, bool evenWhenEmpty = true)
{
    if (text.empty() && !evenWhenEmpty)
        return;
    // The explicit optional selects the other overload; passing the plain string would call this
    // function again without end.
    WriteText(writer, name, std::optional<std::string>(text));
}

void WritePlayerFields(Writer& writer, const StoredPlayer& player)
{
    WriteText(writer, "playerID", player.playerID);
    WriteText(writer, "alias", player.alias);
    WriteText(writer, "photo", player.photo, false);
}

// JSON has no NaN or infinity; the service never keeps one, and a number
// that is none is written as 0 rather than breaking the document.
void WriteNumber(Writer& writer, const char* name, double value)
{
    writer.Key(name);
    writer.Double(std::isfinite(value) ? value : 0.0);
}

// The callback must write exactly one JSON value for each element. An empty list becomes [].
template <class Element, class WriteElement>
void WriteArray(Writer& writer, const char* name, const std::vector<Element>& elements, WriteElement write)
{
    writer.Key(name);
    writer.StartArray();
    for (const Element& element : elements)
        write(element);
    writer.EndArray();
}
}

// "a.png" passes; "", "..", and "sub/a.png" do not. A NUL is refused because JSON text can carry
// one, and a path handed on as a C string would end there.
bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

bool ReadGameServiceDocument(const std::string& text, GameServiceDocument& document, std::string& error)
{
    // Cleared first, so that a parse error also leaves nothing of the caller's earlier content.
    document = GameServiceDocument();
    error.clear();
    rapidjson::Document root;
    // Iterative: a deeply nested document must not exhaust the stack.
    root.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    // Must be tested before the tree is used. Empty text and anything but white space after the
    // root value count as parse errors.
    if (root.HasParseError())
    {
        error = std::string("not JSON: ") + rapidjson::GetParseError_En(root.GetParseError()) + " at byte " + std::to_string(root.GetErrorOffset());
        return false;
    }
    if (!ReadRoot(root, document, error))
    {
        document = GameServiceDocument();
        return false;
    }
    return true;
}

// An empty document still lists its four arrays as [], but has no "localPlayer" member. The text
// is indented by two spaces and ends in a newline, which the parser skips as white space.
std::string WriteGameServiceDocument(const GameServiceDocument& document)
{
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.SetIndent(' ', 2);
    writer.StartObject();
    if (document.localPlayer)
    {
        const StoredLocalPlayer& local = *document.localPlayer;
        writer.Key("localPlayer");
        writer.StartObject();
        WritePlayerFields(writer, local);
        writer.Key("underage");
        writer.Bool(local.underage);
        WriteArray(writer, "friends", local.friends, [&](const std::string& id) { writer.String(id.data(), static_cast<rapidjson::SizeType>(id.size())); });
        writer.EndObject();
    }
    WriteArray(writer, "players", document.players, [&](const StoredPlayer& player) {
        writer.StartObject();
        WritePlayerFields(writer, player);
        writer.EndObject();
    });
    WriteArray(writer, "leaderboards", document.leaderboards, [&](const StoredLeaderboard& board) {
        writer.StartObject();
        WriteText(writer, "identifier", board.identifier);
        WriteText(writer, "title", board.title);
        WriteArray(writer, "scores", board.scores, [&](const StoredScore& score) {
            writer.StartObject();
            WriteText(writer, "playerID", score.playerID);
            writer.Key("value");
            // Written as an integer, not through a double, so that values beyond 53 bits come back
            // exact.
            writer.Int64(score.value);
            WriteNumber(writer, "date", score.date);
            writer.EndObject();
        });
        writer.EndObject();
    });
    WriteArray(writer, "achievementDescriptions", document.descriptions, [&](const StoredAchievementDescription& description) {
        writer.StartObject();
        WriteText(writer, "identifier", description.identifier);
        WriteText(writer, "title", description.title);
        WriteText(writer, "achievedDescription", description.achievedDescription);
        WriteText(writer, "unachievedDescription", description.unachievedDescription);
        writer.Key("hidden");
        writer.Bool(description.hidden);
        writer.Key("maximumPoints");
        writer.Int64(description.maximumPoints);
        WriteText(writer, "image", description.image, false);
        writer.EndObject();
    });
    WriteArray(writer, "achievements", document.achievements, [&](const StoredAchievement& achievement) {
        writer.StartObject();
        WriteText(writer, "identifier", achievement.identifier);
        WriteNumber(writer, "percentComplete", achievement.percentComplete);
        WriteNumber(writer, "lastReportedDate", achievement.lastReportedDate);
        writer.EndObject();
    });
    writer.EndObject();
    std::string text(buffer.GetString(), buffer.GetSize());
    text.push_back('\n');
    return text;
}
