/*
 * Reads the command line into HeadlessOptions and builds the help from the same rules. Each row of
 * the option table becomes an OptionRule whose apply function runs the parser of its kind on one
 * member. ParseHeadlessOptions looks up the rule, checks for repeats and a missing value, and lets
 * apply store the result. Values are stored as they are read, so after a false return the options
 * may be partly filled.
 */
#include "Classes/Headless/HeadlessOptions.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Jobs/JobLimits.h"

namespace
{
// The longest frame step: a longer one is a mistake, not a slow clock.
constexpr double kMaxFrameStepSeconds = 3600.0;
// The help's option column is this wide.
constexpr size_t kHelpColumn = 31;

bool ParseFrameCount(const char* text, int64_t& frames)
{
    // strtoll would skip leading blanks and accept a sign, so " 5", "+5" and "-5" are refused
    // here, as is empty text.
    if (*text < '0' || *text > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    // errno, cleared above because strtoll never resets it, reports a number too large for the
    // type; the end check refuses "12x".
    if (errno != 0 || *end != '\0')
        return false;
    frames = value;
    return true;
}

// "N,M,...": each a frame count; kept ascending, each once.
bool ParseFrameList(const char* text, std::vector<int64_t>& frames)
{
    // Collected aside, so a bad item leaves the caller's list untouched.
    std::vector<int64_t> parsed;
    const std::string list(text);
    size_t start = 0;
    while (true)
    {
        const size_t comma = list.find(',', start);
        // "3,1,3" is cut into 3, 1 and 3 and ends as {1, 3}. An empty item, as in "1,,2" or after
        // a trailing comma, fails as a frame count.
        const std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        int64_t frame = 0;
        if (!ParseFrameCount(item.c_str(), frame))
            return false;
        parsed.push_back(frame);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    std::sort(parsed.begin(), parsed.end());
    parsed.erase(std::unique(parsed.begin(), parsed.end()), parsed.end());
    frames = std::move(parsed);
    return true;
}

bool ParseSeconds(const char* text, double& step)
{
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text, &end);
    // Written as !(value > 0.0) so that NaN, which strtod accepts, is refused too; infinity fails
    // the upper limit.
    if (errno != 0 || end == text || *end != '\0' || !(value > 0.0) || value > kMaxFrameStepSeconds)
        return false;
    step = value;
    return true;
}

// A 32-bit seed written as decimal digits.
bool ParseSeed(const char* text, int64_t& seed)
{
    int64_t value = 0;
    // The digits-only reading already rules out negative numbers, which leaves -1 free to mean
    // that no seed was given.
    if (!ParseFrameCount(text, value) || value > 0xFFFFFFFFll)
        return false;
    seed = value;
    return true;
}

bool ParseWorkerCount(const char* text, int64_t& workers)
{
    int64_t value = 0;
    // 0 is refused because in the options it stands for the default count.
    if (!ParseFrameCount(text, value) || value < 1 || value > kMaxJobWorkers)
        return false;
    workers = value;
    return true;
}

bool ParseText(const char* text, std::string& value)
{
    value = text;
    return true;
}

// An empty name would run without output and say nothing of it.
bool ParseOutputPath(const char* text, std::string& value)
{
    if (*text == '\0')
        return false;
    value = text;
    return true;
}

bool ParseFlag(const char*, bool& value)
{
    value = true;
    return true;
}

// What a malformed value of each kind should have been.
const char* const kFrameCountExpected = "a non-negative number";
const char* const kFrameListExpected = "frame numbers separated by commas";
const char* const kSecondsExpected = "a positive number of seconds";
const char* const kSeedExpected = "a number from 0 to 4294967295";
const char* const kWorkerCountExpected = "a number from 1 to 128";
static_assert(kMaxJobWorkers == 128, "the worker count's texts give the job system's limit");
// Empty for kinds whose parser cannot fail; the rule macro still needs the name to exist.
const char* const kTextExpected = "";
const char* const kOutputPathExpected = "a file name or a folder name ending in /";
const char* const kFlagExpected = "";

// One row of the table; apply is a plain function pointer, which works because the macro's lambda
// captures nothing.
struct OptionRule
{
    const char* name;
    const char* value;  // "": the option takes none
    const char* meaning;
    const char* expected;
    bool (*apply)(HeadlessOptions& options, const char* value);
};

// Pastes the kind into two names: FrameCount picks kFrameCountExpected and ParseFrameCount. A new
// kind therefore needs both a parser and an expected text.
#define KESTU_OPTION_RULE(name, value, member, kind, meaning) \
    {name, value, meaning, k##kind##Expected, [](HeadlessOptions& options, const char* text) { return Parse##kind(text, options.member); }},
const OptionRule kRules[] = {KESTU_HEADLESS_OPTIONS(KESTU_OPTION_RULE)};
#undef KESTU_OPTION_RULE

// The engine reads these itself (one dash, any case); --help lists them.
struct EngineOptionHelp
{
    const char* options;
    const char* meaning;
};
const EngineOptionHelp kEngineOptions[] = {
    {"-batchmode", "run the frames without rendering"},
    {"-stackTraceLogType None|ScriptOnly|Full", "the stack traces logged with messages"},
    {"-runTests, -runEditorTests, -automated", "the run is not an interactive session"},
    {"-force-gfx-direct, -force-gfx-st, -force-gfx-mt", "the graphics device's threading"},
    {"-force-gfx-jobs native|legacy|off", "the graphics jobs mode"},
    {"-force-metal", "ask for Metal (this machine has none)"},
    {"-force-clamped, -no-extensions", "OpenGL ES limited to its core capabilities"},
    {"-debugallocator [0|1|2]", "the debugging allocator and its protection mode"},
    {"-fmodprofiler", "the audio kit's profiler"},
};

const OptionRule* FindRule(const char* name)
{
    // The alias yields the same rule, so "-h --help" counts as giving one option twice.
    if (std::strcmp(name, "-h") == 0)
        name = "--help";
    for (const OptionRule& rule : kRules)
        if (std::strcmp(rule.name, name) == 0)
            return &rule;
    return nullptr;
}

bool IsDoubleDash(const char* argument)
{
    // The second character is read only after a first dash, so an empty argument is fine. A bare
    // "--" counts as double-dashed and ends as an unknown option.
    return argument[0] == '-' && argument[1] == '-';
}

// A name too wide for the column puts its meaning on the next line.
void AppendHelpLine(std::string& text, const std::string& left, const char* meaning)
{
    text += "  " + left;
    // Two blanks go before the name and at least one after it: 28 characters just fit the column,
    // 29 move the meaning to the next line.
    if (left.size() + 3 > kHelpColumn)
        text += "\n" + std::string(kHelpColumn, ' ');
    else
        text.append(kHelpColumn - left.size() - 2, ' ');
    text += meaning;
    text += '\n';
}
} // namespace

bool ParseHeadlessOptions(int argc, const char* const* argv, HeadlessOptions& options, std::string& error)
{
    // A second value would silently win over the first: the run would not be
    // the one the command line seems to ask for.
    std::vector<const OptionRule*> given;
    for (int i = 1; i < argc; ++i)
    {
        const char* name = argv[i];
        const OptionRule* rule = FindRule(name);
        if (rule == nullptr)
        {
            // An engine option's value has no double dash either, so "-stackTraceLogType Full"
            // passes by as two skipped arguments.
            if (!IsDoubleDash(name))
                continue;  // the engine's
            error = std::string("unknown option ") + name;
            return false;
        }
        if (std::find(given.begin(), given.end(), rule) != given.end())
        {
            error = std::string(rule->name) + " is given more than once";
            return false;
        }
        given.push_back(rule);
        if (rule->value[0] == '\0')
        {
            rule->apply(options, "");
            continue;
        }
        // A single dash does not count as missing: "--frames -5" reaches the parser and is
        // reported as malformed.
        if (i + 1 >= argc || IsDoubleDash(argv[i + 1]))
        {
            error = std::string(rule->name) + " needs a value";
            return false;
        }
        // Stepping over the value keeps it from being looked up as an option: in "--input -h" the
        // "-h" is the file name.
        const char* value = argv[++i];
        if (!rule->apply(options, value))
        {
            error = std::string(rule->name) + " needs " + rule->expected + ", not '" + value + "'";
            return false;
        }
    }
    // Frames are counted from 0, so the run's last is frames - 1.
    if (options.frames >= 0 && !options.captureFrames.empty() && options.captureFrames.back() >= options.frames)
    {
        // The list ascends, so its last entry settles all of it: with --frames 10, capture 9
        // passes and 10 fails. The check follows the loop because the two options may come in
        // either order.
        error = "--capture frame " + std::to_string(options.captureFrames.back()) + " is not below --frames " + std::to_string(options.frames) +
                " (frames are counted from 0)";
        return false;
    }
    return true;
}

std::string HeadlessUsageLine()
{
    return "usage: kestu-player [--OPTION [VALUE]]... [-ENGINE-OPTION [VALUE]]... (kestu-player --help lists them)";
}

std::string HeadlessHelpText()
{
    std::string text = "usage: kestu-player [--OPTION [VALUE]]... [-ENGINE-OPTION [VALUE]]...\n"
                       "Plays the game in the bundle folder's Data/ headless.\n\nOptions:\n";
    for (const OptionRule& rule : kRules)
        AppendHelpLine(text, rule.value[0] != '\0' ? std::string(rule.name) + " " + rule.value : std::string(rule.name), rule.meaning);
    text += "\nEngine options (one dash, in any case; the engine reads them):\n";
    for (const EngineOptionHelp& option : kEngineOptions)
        AppendHelpLine(text, option.options, option.meaning);
    return text;
}
