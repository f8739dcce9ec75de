/*
 * Turns replay text into a list of events, then feeds them to the platform's input sources as
 * frames pass. Parse gives each line that is not blank or a comment to a LineReader, and ParseLine
 * picks the parser that fills one InputReplayEvent; a line that fails becomes a diagnostic
 * instead. InputReplayPlayer walks the finished list with the cursor m_Next, and Apply turns each
 * due event into a call on the touch screen, keyboards, controllers or sensors. What id, element,
 * flag and values mean depends on the event's kind, so a parser and the matching case in Apply
 * must change together.
 */
#include "PlatformLayer/UIKit/Input/InputReplay.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <strings.h>

#include "PlatformLayer/CoreMotion/CLLocationManager.h"
#include "PlatformLayer/CoreMotion/CMMotionManager.h"
#include "PlatformLayer/Foundation/FileContents.h"
#include "PlatformLayer/Foundation/PlatformLogSink.h"
#include "PlatformLayer/GameController/GCController.h"
#include "PlatformLayer/UIKit/Input/UIHardwareKeyboard.h"
#include "PlatformLayer/UIKit/Input/UISoftwareKeyboard.h"
#include "PlatformLayer/UIKit/Input/UIToolbar.h"

namespace
{
// Controller elements by replay name; the stick values follow the buttons.
enum ControllerElement : int32_t
{
    // These values travel in InputReplayEvent::element from the name tables to ButtonOf and
    // StickOf. A connect event keeps a GCControllerProfile in the same field, so element means
    // nothing until the kind is known.
    kButtonA, kButtonB, kButtonX, kButtonY, kShoulderLeft, kShoulderRight, kTriggerLeft, kTriggerRight,
    kPadUp, kPadDown, kPadLeft, kPadRight,
    kStickLeft, kStickRight, kStickPad,
};

// The value is a plain int32_t so that one LookUp serves tables built from different enums;
// callers cast it back to the enum they need.
struct NamedValue
{
    const char* name;
    int32_t value;
};

constexpr NamedValue kButtonNames[] = {
    {"A", kButtonA},   {"B", kButtonB},   {"X", kButtonX},       {"Y", kButtonY},       {"L1", kShoulderLeft}, {"R1", kShoulderRight},
    {"L2", kTriggerLeft}, {"R2", kTriggerRight}, {"Up", kPadUp}, {"Down", kPadDown},    {"Left", kPadLeft},    {"Right", kPadRight},
};
// "dpad" names the whole pad as a two-axis stick, while "Up", "Down", "Left" and "Right" in the
// button table press its directions one at a time.
constexpr NamedValue kStickNames[] = {{"left", kStickLeft}, {"right", kStickRight}, {"dpad", kStickPad}};
constexpr NamedValue kTouchTypeNames[] = {{"direct", UITouchTypeDirect}, {"indirect", UITouchTypeIndirect}, {"stylus", UITouchTypeStylus}};

// Taking the array by reference lets N be deduced, so a table can grow without a separate count.
// On a miss, value is left as it was.
template <size_t N>
bool LookUp(const NamedValue (&table)[N], const std::string& name, int32_t& value)
{
    for (const NamedValue& entry : table)
    {
        if (strcasecmp(entry.name, name.c_str()) == 0)
        {
            value = entry.value;
            return true;
        }
    }
    return false;
}

bool Is(const std::string& word, const char* expected)
{
    return strcasecmp(word.c_str(), expected) == 0;
}

// Accepts a word only when the whole of it is one finite number. The end check refuses "1.5x",
// errno refuses "1e999" as out of range, and isfinite is still needed because strtod reads "inf"
// and "nan" without an error. value may be written even when the answer is false.
bool ParseDouble(const std::string& word, double& value)
{
    if (word.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(word.c_str(), &end);
    return errno == 0 && end == word.c_str() + word.size() && std::isfinite(value);
}

// Base 10 only, with both bounds included. The end check refuses "1.5" because strtoll stops at
// the point, and errno catches numbers too large for long long, which would otherwise come back
// clamped to its limit. Unlike ParseDouble, it leaves value alone on failure.
bool ParseInt(const std::string& word, int64_t minimum, int64_t maximum, int64_t& value)
{
    if (word.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(word.c_str(), &end, 10);
    if (errno != 0 || end != word.c_str() + word.size() || parsed < minimum || parsed > maximum)
        return false;
    value = parsed;
    return true;
}

// One line being read: its words and what went wrong.
class LineReader
{
public:
    // Stream extraction treats a run of blanks as one separator, so "5  key   down A" gives four
    // words and none of them is empty.
    explicit LineReader(const std::string& line) : m_Line(line)
    {
        std::istringstream words(line);
        for (std::string word; words >> word;)
            m_Words.push_back(word);
    }

    size_t Count() const { return m_Words.size(); }
    // The index is not checked here, so callers test Count or WordCount before asking for a word.
    const std::string& Word(size_t index) const { return m_Words[index]; }
    bool Fail(const std::string& message)
    {
        // The first message wins. A helper can report the exact cause and its caller may then call
        // Fail with something more general without hiding it. The constant false lets a parser
        // write "return reader.Fail(...)".
        if (m_Error.empty())
            m_Error = message;
        return false;
    }
    const std::string& Error() const { return m_Error; }

    bool Number(size_t index, const char* what, double& value)
    {
        if (index >= m_Words.size())
            return Fail(std::string("missing ") + what);
        if (!ParseDouble(m_Words[index], value))
            return Fail(std::string("bad ") + what + " '" + m_Words[index] + "'");
        return true;
    }
    // The cast below keeps the number intact only while minimum and maximum lie within the int32_t
    // range, as they do for the callers here.
    bool Integer(size_t index, const char* what, int64_t minimum, int64_t maximum, int32_t& value)
    {
        int64_t parsed = 0;
        if (index >= m_Words.size())
            return Fail(std::string("missing ") + what);
        if (!ParseInt(m_Words[index], minimum, maximum, parsed))
            return Fail(std::string("bad ") + what + " '" + m_Words[index] + "'");
        value = static_cast<int32_t>(parsed);
        return true;
    }
    // Exactly the given number of words.
    bool WordCount(size_t minimum, size_t maximum)
    {
        // Both bounds are inclusive, and equal bounds ask for an exact count. The moment and the
        // kind are counted too, so "5 key down A" has four words.
        if (m_Words.size() < minimum)
            return Fail("too few fields");
        // Words count from zero, so the one at index maximum is the first that does not belong.
        if (m_Words.size() > maximum)
            return Fail("unexpected '" + m_Words[maximum] + "'");
        return true;
    }
    // The text after the first count words, without the one space before it.
    std::string Rest(size_t count) const
    {
        // Works on the raw line rather than the words, so that spacing inside typed text survives.
        // Each pass skips blanks and then one word, leaving position on the blank after it. For "5
        // keyboard type  hi" and a count of 3 the answer is " hi", with the second space kept. A
        // line that ends with its last counted word gives an empty string.
        size_t position = 0;
        for (size_t i = 0; i < count; ++i)
        {
            position = m_Line.find_first_not_of(" \t", position);
            position = m_Line.find_first_of(" \t", position);
            if (position == std::string::npos)
                return std::string();
        }
        return m_Line.substr(position + 1);
    }

private:
    // A reference, not a copy: the string given to the constructor must outlive the reader. Parse
    // keeps both in the same loop pass.
    const std::string& m_Line;
    std::vector<std::string> m_Words;
    std::string m_Error;
};

// A trailing "s" decides between the two clocks: "1.25s" sets atTime and a time of 1.25, while
// "75" sets frame 75. A lone "s" leaves an empty number and is refused, as are negative moments.
// The field not chosen stays zero, and ApplyFrame looks at atTime before reading either one.
bool ParseMoment(LineReader& reader, InputReplayEvent& event)
{
    const std::string& when = reader.Word(0);
    if (!when.empty() && (when.back() == 's' || when.back() == 'S'))
    {
        double seconds = 0.0;
        if (!ParseDouble(when.substr(0, when.size() - 1), seconds) || seconds < 0.0)
            return reader.Fail("bad time '" + when + "'");
        event.atTime = true;
        event.time = seconds;
        return true;
    }
    int64_t frame = 0;
    if (!ParseInt(when, 0, INT64_MAX, frame))
        return reader.Fail("bad frame '" + when + "'");
    event.frame = frame;
    return true;
}

// Reads count words starting at first into values[0] onwards. kNames holds four names, so count
// must not exceed 4; the attitude quaternion uses all of them.
bool Numbers(LineReader& reader, size_t first, size_t count, InputReplayEvent& event)
{
    static const char* const kNames[] = {"x", "y", "z", "w"};
    for (size_t i = 0; i < count; ++i)
    {
        if (!reader.Number(first + i, kNames[i], event.values[i]))
            return false;
    }
    return true;
}

// A touch this far out is a damaged line, not a finger: screens are some
// thousands of points, and past this the engine's float positions and their
// conversions to whole pixels lose their meaning.
constexpr double kLargestTouchPoint = 1e6;

// The touch's x and y, each within kLargestTouchPoint of the origin.
bool TouchPoint(LineReader& reader, size_t first, InputReplayEvent& event)
{
    if (!Numbers(reader, first, 2, event))
        return false;
    static const char* const kNames[] = {"x", "y"};
    for (size_t i = 0; i < 2; ++i)
    {
        // The limit itself is accepted: 1000000 passes and 1000000.5 does not. The message quotes
        // the word as written in the line, not the parsed number.
        if (std::fabs(event.values[i]) > kLargestTouchPoint)
            return reader.Fail(std::string(kNames[i]) + " '" + reader.Word(first + i) + "' is not between -1000000 and 1000000");
    }
    return true;
}

// The finger is read before the phase is looked at because every phase has it in the same place. A
// line with both a bad finger and an unknown phase therefore reports the finger.
bool ParseTouch(LineReader& reader, InputReplayEvent& event)
{
    if (reader.Count() < 4)
        return reader.Fail("too few fields");
    const std::string& phase = reader.Word(2);
    if (!reader.Integer(3, "finger", INT32_MIN, INT32_MAX, event.id))
        return false;
    if (Is(phase, "ended") || Is(phase, "cancelled"))
    {
        event.kind = Is(phase, "ended") ? InputReplayKind::TouchEnded : InputReplayKind::TouchCancelled;
        return reader.WordCount(4, 4);
    }
    if (Is(phase, "moved"))
    {
        event.kind = InputReplayKind::TouchMoved;
        return reader.WordCount(6, 6) && TouchPoint(reader, 4, event);
    }
    if (!Is(phase, "began"))
        return reader.Fail("unknown touch phase '" + phase + "'");
    event.kind = InputReplayKind::TouchBegan;
    // Options may follow the point, so there is a lower limit on the count but no upper one. When
    // TouchPoint fails it has already recorded its own reason, such as "bad y 'abc'", and Fail
    // keeps that one; "too few fields" shows only when words are really missing.
    if (reader.Count() < 6 || !TouchPoint(reader, 4, event))
        return reader.Fail("too few fields");
    for (size_t i = 6; i < reader.Count(); ++i)
    {
        const std::string& option = reader.Word(i);
        const size_t equals = option.find('=');
        // Splits at the first '=': "tap=2" gives "tap" and "2". Without a '=' the whole word
        // becomes the key and the value is empty, which no branch below accepts.
        const std::string key = option.substr(0, equals);
        const std::string value = equals == std::string::npos ? std::string() : option.substr(equals + 1);
        double number = 0.0;
        int64_t count = 0;
        int32_t type = 0;
        // Each condition tests the key and its value together, so a known key with a bad value,
        // such as "force=-1", falls through to the final else and fails the line. If an option is
        // repeated, the last one stands.
        if (Is(key, "type") && LookUp(kTouchTypeNames, value, type))
            event.traits.type = static_cast<UITouchType>(type);
        else if (Is(key, "tap") && ParseInt(value, 0, INT32_MAX, count))
            event.traits.tapCount = static_cast<int32_t>(count);
        else if (Is(key, "force") && ParseDouble(value, number) && number >= 0.0)
            event.traits.force = number;
        else if (Is(key, "maxforce") && ParseDouble(value, number) && number >= 0.0)
            event.traits.maximumPossibleForce = number;
        else if (Is(key, "radius") && ParseDouble(value, number) && number >= 0.0)
            event.traits.majorRadius = number;
        else
            return reader.Fail("bad touch option '" + option + "'");
    }
    return true;
}

bool ParseKey(LineReader& reader, InputReplayEvent& event)
{
    if (!reader.WordCount(4, 4))
        return false;
    if (!Is(reader.Word(2), "down") && !Is(reader.Word(2), "up"))
        return reader.Fail("keys go 'down' or 'up', not '" + reader.Word(2) + "'");
    event.kind = Is(reader.Word(2), "down") ? InputReplayKind::KeyDown : InputReplayKind::KeyUp;
    event.id = DesktopKeyNameToKeyCode(reader.Word(3).c_str());
    // Zero is the answer for a name that has no key code, so it can never be a valid id for a key
    // event.
    if (event.id == 0)
        return reader.Fail("unknown key '" + reader.Word(3) + "'");
    return true;
}

// The id is the replay's own number for a controller, from 1 up. Parsing does not check that it
// was connected earlier in the file; the player looks that up when the event is applied.
bool ParseController(LineReader& reader, InputReplayEvent& event)
{
    if (reader.Count() < 4)
        return reader.Fail("too few fields");
    const std::string& action = reader.Word(2);
    if (!reader.Integer(3, "controller", 1, INT32_MAX, event.id))
        return false;
    if (Is(action, "connect"))
    {
        event.kind = InputReplayKind::ControllerConnect;
        if (!reader.WordCount(5, 6))
            return false;
        if (!Is(reader.Word(4), "gamepad") && !Is(reader.Word(4), "extended"))
            return reader.Fail("unknown controller profile '" + reader.Word(4) + "'");
        // For a connect event element holds the profile and flag says whether the controller has
        // motion. The sixth word is optional, but if present it must be "motion".
        event.element = Is(reader.Word(4), "extended") ? GCControllerProfileExtended : GCControllerProfileGamepad;
        if (reader.Count() == 6 && !Is(reader.Word(5), "motion"))
            return reader.Fail("unexpected '" + reader.Word(5) + "'");
        event.flag = reader.Count() == 6;
        return true;
    }
    if (Is(action, "disconnect") || Is(action, "pause"))
    {
        event.kind = Is(action, "pause") ? InputReplayKind::ControllerPause : InputReplayKind::ControllerDisconnect;
        return reader.WordCount(4, 4);
    }
    if (Is(action, "button"))
    {
        event.kind = InputReplayKind::ControllerButton;
        if (!reader.WordCount(6, 6))
            return false;
        if (!LookUp(kButtonNames, reader.Word(4), event.element))
            return reader.Fail("unknown controller button '" + reader.Word(4) + "'");
        // The range test also runs after a successful Number, so 0 and 1 pass while 1.2 is refused
        // with the same wording as a word that is not a number.
        if (!reader.Number(5, "depth", event.values[0]) || event.values[0] < 0.0 || event.values[0] > 1.0)
            return reader.Fail("bad depth '" + reader.Word(5) + "'");
        return true;
    }
    if (Is(action, "stick"))
    {
        event.kind = InputReplayKind::ControllerStick;
        if (!reader.WordCount(7, 7))
            return false;
        if (!LookUp(kStickNames, reader.Word(4), event.element))
            return reader.Fail("unknown stick '" + reader.Word(4) + "'");
        return Numbers(reader, 5, 2, event);
    }
    return reader.Fail("unknown controller action '" + action + "'");
}

bool ParseKeyboard(LineReader& reader, InputReplayEvent& event)
{
    if (reader.Count() < 3)
        return reader.Fail("too few fields");
    const std::string& action = reader.Word(2);
    if (Is(action, "type"))
    {
        event.kind = InputReplayKind::KeyboardType;
        event.text = reader.Rest(3);
        // The text is everything after the third word, so there is no upper word count. A line
        // with only blanks after "type" has three words and fails, which keeps empty typing out of
        // the list.
        return reader.Count() > 3 || reader.Fail("nothing to type");
    }
    // Maps the action words straight to event kinds, so a further action without arguments needs
    // an entry here and a case in Apply.
    const NamedValue kActions[] = {
        {"backspace", static_cast<int32_t>(InputReplayKind::KeyboardBackspace)}, {"return", static_cast<int32_t>(InputReplayKind::KeyboardReturn)},
        {"done", static_cast<int32_t>(InputReplayKind::KeyboardDone)},           {"cancel", static_cast<int32_t>(InputReplayKind::KeyboardCancel)},
        {"hide", static_cast<int32_t>(InputReplayKind::KeyboardHide)},
    };
    int32_t kind = 0;
    if (!LookUp(kActions, action, kind))
        return reader.Fail("unknown keyboard action '" + action + "'");
    event.kind = static_cast<InputReplayKind>(kind);
    return reader.WordCount(3, 3);
}

// ParseLine comes here when no other kind matched, so this is also where a misspelled kind is
// reported, whether or not it was meant as a sensor.
bool ParseSensor(LineReader& reader, InputReplayEvent& event)
{
    const std::string& kind = reader.Word(1);
    if (Is(kind, "accel") || Is(kind, "gyro"))
    {
        event.kind = Is(kind, "accel") ? InputReplayKind::Acceleration : InputReplayKind::Gyro;
        return reader.WordCount(5, 5) && Numbers(reader, 2, 3, event);
    }
    if (Is(kind, "motion"))
    {
        if (reader.Count() < 3)
            return reader.Fail("too few fields");
        const std::string& what = reader.Word(2);
        if (Is(what, "attitude"))
        {
            event.kind = InputReplayKind::MotionAttitude;
            return reader.WordCount(7, 7) && Numbers(reader, 3, 4, event);
        }
        if (Is(what, "gravity"))
            event.kind = InputReplayKind::MotionGravity;
        else if (Is(what, "user"))
            event.kind = InputReplayKind::MotionUserAcceleration;
        else if (Is(what, "rotation"))
            event.kind = InputReplayKind::MotionRotationRate;
        else
            return reader.Fail("unknown motion reading '" + what + "'");
        return reader.WordCount(6, 6) && Numbers(reader, 3, 3, event);
    }
    if (Is(kind, "location") || Is(kind, "heading"))
    {
        const bool location = Is(kind, "location");
        event.kind = location ? InputReplayKind::Location : InputReplayKind::Heading;
        // Counts include the moment and the kind: 4 words carry 2 numbers and 7 words carry 5.
        // Anything between is refused, because the three optional numbers come as a group.
        if (reader.Count() != 4 && reader.Count() != 7)
            return reader.Fail(std::string("a ") + (location ? "location" : "heading") + " takes 2 or 5 numbers");
        static const char* const kLocationFields[] = {"latitude", "longitude", "altitude", "horizontal accuracy", "vertical accuracy"};
        static const char* const kHeadingFields[] = {"magnetic heading", "true heading", "x", "y", "z"};
        event.flag = reader.Count() == 7;
        // Written as i + 2 < Count so the unsigned count is never subtracted from. It runs at most
        // five times, which matches the size of values and of both name lists. With two numbers,
        // values[2] to values[4] keep their zeros.
        for (size_t i = 0; i + 2 < reader.Count(); ++i)
        {
            if (!reader.Number(2 + i, location ? kLocationFields[i] : kHeadingFields[i], event.values[i]))
                return false;
        }
        return true;
    }
    if (Is(kind, "location-failed"))
    {
        event.kind = InputReplayKind::LocationFailed;
        return reader.WordCount(2, 2);
    }
    return reader.Fail("unknown event kind '" + kind + "'");
}

bool ParseLine(LineReader& reader, InputReplayEvent& event)
{
    // This check is what lets ParseMoment read word 0 and the parsers read word 1 without testing
    // again.
    if (reader.Count() < 2)
        return reader.Fail("an event needs a moment and a kind");
    if (!ParseMoment(reader, event))
        return false;
    const std::string& kind = reader.Word(1);
    if (Is(kind, "touch"))
        return ParseTouch(reader, event);
    if (Is(kind, "key"))
        return ParseKey(reader, event);
    if (Is(kind, "controller"))
        return ParseController(reader, event);
    if (Is(kind, "keyboard"))
        return ParseKeyboard(reader, event);
    return ParseSensor(reader, event);
}
}

InputReplay InputReplay::Parse(const std::string& contents, const std::string& sourceName)
{
    InputReplay replay;
    std::istringstream lines(contents);
    int32_t number = 0;
    for (std::string line; std::getline(lines, line);)
    {
        // Counted before anything is skipped, so blank lines and comments are included and the
        // number matches what a text editor shows.
        ++number;
        // getline removes only the line feed. With Windows line endings the carriage return would
        // otherwise stay on the line and could end up in the text of "keyboard type".
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        // A '#' starts a comment only as the first character that is not a blank. Later in a line
        // it is ordinary content, so "5 keyboard type #1" types "#1".
        if (first == std::string::npos || line[first] == '#')
            continue;
        // A new event for each line, so fields filled in before a parser failed cannot leak into
        // the next one.
        InputReplayEvent event;
        event.line = number;
        LineReader reader(line);
        if (ParseLine(reader, event))
        {
            // Events stay in file order and are not sorted by moment; ApplyFrame relies on that
            // order.
            replay.m_Events.push_back(event);
            continue;
        }
        replay.m_Diagnostics.push_back(InputReplayDiagnostic{number, reader.Error()});
        PLATFORM_LOG_WARNING("Input replay %s line %d: %s; the line is skipped", sourceName.c_str(), number, reader.Error().c_str());
    }
    return replay;
}

bool InputReplay::Load(const std::string& path, InputReplay& replay)
{
    FileReadError error;
    const std::optional<std::string> contents = ReadFileContents(path, &error);
    if (!contents)
    {
        PLATFORM_LOG_ERROR("Input replay %s cannot be read: it %s", path.c_str(), error.reason.c_str());
        return false;
    }
    // Reached only after a successful read, so a failed Load leaves the caller's replay unchanged.
    // A file whose lines are all bad still answers true; GetDiagnostics tells the difference.
    replay = Parse(*contents, path);
    return true;
}

// The replay is moved in and owned here. The touch screen and view are borrowed pointers that must
// stay valid for as long as frames are applied.
InputReplayPlayer::InputReplayPlayer(InputReplay replay, const InputReplayTargets& targets) : m_Replay(std::move(replay)), m_Targets(targets)
{
}

InputReplayPlayer::~InputReplayPlayer()
{
    // Disconnects the controllers the replay connected and left connected. Those it disconnected
    // itself were erased from the map, so none is disconnected twice.
    for (const auto& entry : m_Controllers)
        GCControllerHardware::Disconnect(entry.second);
}

int32_t InputReplayPlayer::ApplyFrame(int64_t frame, double time)
{
    int32_t applied = 0;
    const std::vector<InputReplayEvent>& events = m_Replay.GetEvents();
    while (m_Next < events.size())
    {
        const InputReplayEvent& event = events[m_Next];
        // Compares with <= so that frames the caller skips lose nothing: after a call for frame 3,
        // a call for frame 7 applies the lines for 4 to 7 together.
        const bool due = event.atTime ? event.time <= time : event.frame <= frame;
        // Stops at the first line not yet due instead of searching on. With a line for frame 5
        // followed by one for frame 3, a call for frame 4 applies neither and a call for frame 5
        // applies both.
        if (!due)
            break;
        // Moved on before Apply runs, so an event counts as used even if applying it leads back
        // into this player.
        ++m_Next;
        Apply(event, time);
        ++applied;
    }
    return applied;
}

// Uses find because operator[] would add a null entry for an unknown id, which the destructor
// would then try to disconnect.
GCController* InputReplayPlayer::Controller(int32_t id) const
{
    const auto found = m_Controllers.find(id);
    return found != m_Controllers.end() ? found->second : nullptr;
}

namespace
{
// Prefers the extended profile and falls back to the plain gamepad. The triggers have no fallback,
// so L2 or R2 on a plain gamepad gives null and the caller skips the event.
GCControllerButtonInput* ButtonOf(GCController& controller, int32_t element)
{
    GCExtendedGamepad* extended = controller.extendedGamepad();
    GCGamepad* gamepad = controller.gamepad();
    switch (element)
    {
        case kButtonA: return extended ? &extended->buttonA : gamepad ? &gamepad->buttonA : nullptr;
        case kButtonB: return extended ? &extended->buttonB : gamepad ? &gamepad->buttonB : nullptr;
        case kButtonX: return extended ? &extended->buttonX : gamepad ? &gamepad->buttonX : nullptr;
        case kButtonY: return extended ? &extended->buttonY : gamepad ? &gamepad->buttonY : nullptr;
        case kShoulderLeft: return extended ? &extended->leftShoulder : gamepad ? &gamepad->leftShoulder : nullptr;
        case kShoulderRight: return extended ? &extended->rightShoulder : gamepad ? &gamepad->rightShoulder : nullptr;
        case kTriggerLeft: return extended ? &extended->leftTrigger : nullptr;
        case kTriggerRight: return extended ? &extended->rightTrigger : nullptr;
        case kPadUp: return extended ? &extended->dpad.up : gamepad ? &gamepad->dpad.up : nullptr;
        case kPadDown: return extended ? &extended->dpad.down : gamepad ? &gamepad->dpad.down : nullptr;
        case kPadLeft: return extended ? &extended->dpad.left : gamepad ? &gamepad->dpad.left : nullptr;
        case kPadRight: return extended ? &extended->dpad.right : gamepad ? &gamepad->dpad.right : nullptr;
        default: return nullptr;
    }
}

GCControllerDirectionPad* StickOf(GCController& controller, int32_t element)
{
    GCExtendedGamepad* extended = controller.extendedGamepad();
    GCGamepad* gamepad = controller.gamepad();
    switch (element)
    {
        case kStickLeft: return extended ? &extended->leftThumbstick : nullptr;
        case kStickRight: return extended ? &extended->rightThumbstick : nullptr;
        // The pad is present in both profiles, so "dpad" also works on a plain gamepad, whereas
        // the thumbsticks need the extended one.
        case kStickPad: return extended ? &extended->dpad : gamepad ? &gamepad->dpad : nullptr;
        default: return nullptr;
    }
}

CMAcceleration Acceleration(const InputReplayEvent& event)
{
    return CMAcceleration{event.values[0], event.values[1], event.values[2]};
}

// Device motion is one record: each line replaces its part of the latest one.
CMDeviceMotion LatestMotion()
{
    const CMDeviceMotion* latest = CMMotionHardware::GetDeviceMotionSample();
    return latest != nullptr ? *latest : CMDeviceMotion();
}
}

// Samples and touches are stamped with the time passed to ApplyFrame, not the moment written in
// the line: a line for 1.25s applied at 1.26 carries 1.26. An event whose touch screen, controller
// or button is absent does nothing, yet ApplyFrame still counts it.
void InputReplayPlayer::Apply(const InputReplayEvent& event, double time)
{
    UITouchScreen* screen = m_Targets.touchScreen;
    // Built for every kind but meaningful only for touches that began or moved; the other cases
    // ignore it.
    const CGPoint point{event.values[0], event.values[1]};
    switch (event.kind)
    {
        case InputReplayKind::TouchBegan:
            if (screen != nullptr)
                screen->Begin(event.id, m_Targets.touchView, point, time, event.traits);
            break;
        case InputReplayKind::TouchMoved:
            if (screen != nullptr)
                screen->Move(event.id, point, time);
            break;
        case InputReplayKind::TouchEnded:
            if (screen != nullptr)
                screen->End(event.id, time);
            break;
        case InputReplayKind::TouchCancelled:
            if (screen != nullptr)
                screen->Cancel(event.id, time);
            break;
        case InputReplayKind::KeyDown: UIHardwareKeyboard::shared().Press(event.id); break;
        case InputReplayKind::KeyUp: UIHardwareKeyboard::shared().Release(event.id); break;
        case InputReplayKind::ControllerConnect:
            // A second connect for an id still in use is ignored. Replacing the entry would lose
            // the pointer to the first controller, and nothing here could disconnect it any more.
            if (Controller(event.id) == nullptr)
                m_Controllers[event.id] = GCControllerHardware::Connect(static_cast<GCControllerProfile>(event.element), event.flag);
            break;
        case InputReplayKind::ControllerDisconnect:
            if (GCController* controller = Controller(event.id))
            {
                GCControllerHardware::Disconnect(controller);
                // Erasing the entry makes later lines for this id find no controller, and frees
                // the id for another connect.
                m_Controllers.erase(event.id);
            }
            break;
        case InputReplayKind::ControllerPause: GCControllerHardware::PressPause(Controller(event.id)); break;
        case InputReplayKind::ControllerButton:
            if (GCController* controller = Controller(event.id))
            {
                if (GCControllerButtonInput* button = ButtonOf(*controller, event.element))
                    button->setValue(static_cast<float>(event.values[0]));
            }
            break;
        case InputReplayKind::ControllerStick:
            if (GCController* controller = Controller(event.id))
            {
                if (GCControllerDirectionPad* stick = StickOf(*controller, event.element))
                    stick->setValues(static_cast<float>(event.values[0]), static_cast<float>(event.values[1]));
            }
            break;
        case InputReplayKind::Acceleration:
        {
            CMAccelerometerData sample;
            sample.acceleration = Acceleration(event);
            sample.timestamp = time;
            CMMotionHardware::PushAccelerometerSample(sample);
            break;
        }
        case InputReplayKind::Gyro:
        {
            CMGyroData sample;
            sample.rotationRate = CMRotationRate{event.values[0], event.values[1], event.values[2]};
            sample.timestamp = time;
            CMMotionHardware::SetGyroSample(sample);
            break;
        }
        case InputReplayKind::MotionGravity:
        case InputReplayKind::MotionUserAcceleration:
        case InputReplayKind::MotionRotationRate:
        case InputReplayKind::MotionAttitude:
        {
            // The four kinds share one path: take the latest record, replace the part this line
            // names, then stamp and set the whole. Starting from an empty record instead would
            // wipe the parts set by earlier lines.
            CMDeviceMotion motion = LatestMotion();
            if (event.kind == InputReplayKind::MotionGravity)
                motion.gravity = Acceleration(event);
            else if (event.kind == InputReplayKind::MotionUserAcceleration)
                motion.userAcceleration = Acceleration(event);
            else if (event.kind == InputReplayKind::MotionRotationRate)
                motion.rotationRate = CMRotationRate{event.values[0], event.values[1], event.values[2]};
            else
                motion.attitude = CMQuaternion{event.values[0], event.values[1], event.values[2], event.values[3]};
            motion.timestamp = time;
            CMMotionHardware::SetDeviceMotionSample(motion);
            break;
        }
        case InputReplayKind::Location:
        {
            CLLocation location;
            location.coordinate = CLLocationCoordinate2D{event.values[0], event.values[1]};
            location.altitude = event.values[2];
            location.horizontalAccuracy = event.values[3];
            location.verticalAccuracy = event.values[4];
            location.timestamp = time;
            CLLocationHardware::DeliverLocations({location});
            break;
        }
        case InputReplayKind::Heading:
        {
            CLHeading heading;
            heading.magneticHeading = event.values[0];
            heading.trueHeading = event.values[1];
            heading.x = event.values[2];
            heading.y = event.values[3];
            heading.z = event.values[4];
            heading.timestamp = time;
            CLLocationHardware::DeliverHeading(heading);
            break;
        }
        case InputReplayKind::LocationFailed: CLLocationHardware::DeliverFailure(1); break;
        case InputReplayKind::KeyboardType: UISoftwareKeyboard::shared().TypeText(event.text); break;
        case InputReplayKind::KeyboardBackspace: UISoftwareKeyboard::shared().DeleteBackward(); break;
        case InputReplayKind::KeyboardReturn: UISoftwareKeyboard::shared().PressReturn(); break;
        case InputReplayKind::KeyboardDone: UISoftwareKeyboard::shared().TapToolbarItem(UIBarButtonSystemItemDone); break;
        case InputReplayKind::KeyboardCancel: UISoftwareKeyboard::shared().TapToolbarItem(UIBarButtonSystemItemCancel); break;
        case InputReplayKind::KeyboardHide: UISoftwareKeyboard::shared().HideBySystem(); break;
    }
}
