/*
 * Builds the text of stack traces for logs and exceptions and rewrites the runtime's trace text
 * into the engine's form. Recorded frames of the calling thread are copied innermost first and
 * formatted one per line, with the file's location where it is known. Exception text joins the
 * traces of the whole chain of inner exceptions and then adds the current frames.
 * PostprocessStacktrace works on text alone, line by line. All of them share the fixed texts read
 * from the class's constants and the project folder in the class's static field, which shortens
 * file paths.
 */
#include "Scripts/Engine/StackTraceUtility.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "PlatformLayer/Vurdel/VurdelStackFrames.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
namespace
{
// The class's fixed texts, read from the metadata once.
struct StackTexts
{
    std::string namespaceSeparator, memberSeparator, parametersOpening, parameterSeparator, closing, locationOpening, lineEnd;
    // The two arrays are read in pairs: class i is exempt only in namespace i, so they must keep
    // the same length and order.
    std::array<std::string, 4> exemptClasses, exemptNamespaces;
    std::string exemptMethod, exemptMethodClass, exemptMethodNamespace;
    std::array<std::string, 6> systemPrefixes;
    std::string droppedLinePrefix, stopPrefix, locationCutMarker;
    std::array<std::string, 3> droppedLineMarkers;
    std::string bracketOpening, bracketClosing, framePrefix, addressBlockStart, removedText, pathSeparator, pathSeparatorReplacement, locationMarker;
    std::string exceptionMessageSeparator, rethrowPrefix, nullArgumentError, notAnExceptionError;
};

// The name must be one of the constants declared with the class at the end of the file, spelled
// the same way.
std::string Literal(const char* name)
{
    return vurdel::ToUTF8(ClassLiteral(vurdel::ClassOf<StackTraceUtility_t>(), name));
}

const StackTexts& Texts()
{
    // A function-local static is built on the first call, and C++ makes other threads wait until
    // it is complete. Later calls return the same object without reading the metadata again.
    static const StackTexts texts = [] {
        StackTexts t;
        t.namespaceSeparator = Literal("NamespaceSeparator");
        t.memberSeparator = Literal("MemberSeparator");
        t.parametersOpening = Literal("ParametersOpening");
        t.parameterSeparator = Literal("ParameterSeparator");
        t.closing = Literal("Closing");
        t.locationOpening = Literal("LocationOpening");
        t.lineEnd = Literal("LineEnd");
        const std::string shared = Literal("ExemptNamespace");
        t.exemptClasses = {Literal("ExemptClass0"), Literal("ExemptClass1"), Literal("ExemptClass2"), Literal("ExemptClass3")};
        // Debug, Logger and DebugLogHandler share one namespace; Assert, the fourth, has its own.
        t.exemptNamespaces = {shared, shared, shared, Literal("ExemptNamespace3")};
        t.exemptMethod = Literal("ExemptMethod");
        t.exemptMethodClass = Literal("ExemptMethodClass");
        t.exemptMethodNamespace = shared;
        // The names are built from the index, SystemPrefix0 to SystemPrefix5, so a larger array
        // needs a further constant with the next number.
        for (size_t i = 0; i < t.systemPrefixes.size(); ++i)
            t.systemPrefixes[i] = Literal(("SystemPrefix" + std::to_string(i)).c_str());
        t.droppedLinePrefix = Literal("DroppedLinePrefix");
        t.stopPrefix = Literal("StopPrefix");
        t.locationCutMarker = Literal("LocationCutMarker");
        for (size_t i = 0; i < t.droppedLineMarkers.size(); ++i)
            t.droppedLineMarkers[i] = Literal(("DroppedLineMarker" + std::to_string(i)).c_str());
        t.bracketOpening = Literal("BracketOpening");
        t.bracketClosing = Literal("BracketClosing");
        t.framePrefix = Literal("FramePrefix");
        t.addressBlockStart = Literal("AddressBlockStart");
        t.removedText = Literal("RemovedText");
        t.pathSeparator = Literal("PathSeparator");
        t.pathSeparatorReplacement = Literal("PathSeparatorReplacement");
        t.locationMarker = Literal("LocationMarker");
        t.exceptionMessageSeparator = Literal("ExceptionMessageSeparator");
        t.rethrowPrefix = Literal("RethrowPrefix");
        t.nullArgumentError = Literal("NullArgumentError");
        t.notAnExceptionError = Literal("NotAnExceptionError");
        return t;
    }();
    return texts;
}

// substr stops at the end of the text, so a text shorter than the prefix compares unequal and
// needs no length test.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool EndsWith(std::string_view text, std::string_view suffix)
{
    // The length is tested first because the unsigned subtraction would wrap for a text shorter
    // than the suffix.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}
bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// String.Replace: every occurrence, left to right; an empty search text is
// the class library's ArgumentException.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to)
{
    if (from.empty())
        vurdel::RaiseArgument("String cannot be of zero length.");
    // The search goes on after the inserted text, so a replacement that contains the search text
    // is not replaced again: with a to aa, "aba" becomes "aabaa" and the loop ends.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string ProjectFolder() { return vurdel::ToUTF8(StaticsOf<StackTraceUtility_t>().projectFolder); }

// Tells which frames FormatStackFrames prints without a location: those of the logging and
// assertion classes, whatever the method, and the single method print of VurdelBehaviour. Other
// methods of VurdelBehaviour keep their location.
bool IsExemptFrame(const VurdelMethod* method, const StackTexts& t)
{
    const VurdelClass* klass = method->klass;
    for (size_t i = 0; i < t.exemptClasses.size(); ++i)
    {
        if (t.exemptClasses[i] == klass->name && t.exemptNamespaces[i] == klass->namespaze)
            return true;
    }
    return t.exemptMethod == method->name && t.exemptMethodClass == klass->name && t.exemptMethodNamespace == klass->namespaze;
}

// Type.Name of a parameter: the class's own name, "&" for by reference.
void AppendParameterType(std::string& out, const VurdelType* type)
{
    // The question mark keeps a parameter's place in the list when its type has no class.
    out += type->klass != nullptr ? type->klass->name : "?";
    if (type->byref)
        out += '&';
}

// The calling thread's recorded frames from `skip` frames below the top
// downward, innermost first, with the places their bodies opened them.
std::vector<StackFrameRecord> CurrentFrames(int32_t skip)
{
    std::vector<StackFrameRecord> frames;
    // The depth is capped at the size of the recording arrays, so the index stays inside them
    // however deep the calls go.
    const int32_t depth = std::min(t_VurdelFrames.depth, kVurdelMaxRecordedFrames);
    // With depth 5 and skip 1 the indexes run 3, 2, 1, 0. A skip that reaches or passes the depth
    // starts below zero and gives an empty list.
    for (int32_t i = depth - 1 - skip; i >= 0; --i)
        frames.push_back(StackFrameRecord{t_VurdelFrames.frames[i], t_VurdelFrames.files[i], t_VurdelFrames.lines[i]});
    return frames;
}

std::string ExceptionStackText(VurdelException* exception)
{
    VurdelString* text = vurdel_exception_get_stack_trace(exception);
    // A missing trace becomes an empty string, so callers can join and measure it without a null
    // test.
    return text != nullptr ? vurdel::ToUTF8(text) : std::string();
}

std::string Trim(std::string_view text)
{
    const char* blanks = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(blanks);
    // A text of blanks alone ends here. Past this point a non-blank character exists, so the
    // search for the last one must succeed.
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

bool IsSystemFrameLine(std::string_view line, const StackTexts& t)
{
    // The prefixes come in two forms, with and without a leading "at ", so a line is recognised
    // whether or not that has been removed.
    return std::any_of(t.systemPrefixes.begin(), t.systemPrefixes.end(), [&](const std::string& prefix) { return StartsWith(line, prefix); });
}

// One line of the runtime's form in the engine's form; false drops it.
bool RewriteLine(std::string& line, const StackTexts& t, bool strip, const std::string& folder)
{
    // This runs before "at " is erased because the markers contain it. A marker may stand anywhere
    // in the line, and the line is dropped with or without stripping.
    if (std::any_of(t.droppedLineMarkers.begin(), t.droppedLineMarkers.end(), [&](const std::string& marker) { return Contains(line, marker); }))
        return false;
    // Drops a line wholly enclosed in brackets, and only when the caller asked for stripping.
    if (strip && StartsWith(line, t.bracketOpening) && EndsWith(line, t.bracketClosing))
        return false;
    // The count 3 is the length of the frame prefix "at ", so the two must change together.
    if (StartsWith(line, t.framePrefix))
        line.erase(0, 3);
    // Cuts from the space before the bracket to the closing bracket: "A.B () [0x00010] in: f.cs:5"
    // becomes "A.B () in: f.cs:5". A block that is never closed stays as it is.
    if (const size_t block = line.find(t.addressBlockStart); block != std::string::npos)
    {
        const size_t close = line.find(t.bracketClosing, block);
        if (close != std::string::npos && close > block)
            line.erase(block, close - block + 1);
    }
    line = ReplaceAll(std::move(line), t.removedText, "");
    // Separators are unified before the folder is removed, because the folder is stored with
    // forward slashes and would not match a path with backslashes.
    line = ReplaceAll(std::move(line), t.pathSeparator, t.pathSeparatorReplacement);
    line = ReplaceAll(std::move(line), folder, "");
    std::replace(line.begin(), line.end(), '\\', '/');
    // Turns the last location into the engine's form: "A.B () in: Assets/f.cs:5" becomes "A.B ()
    // (at Assets/f.cs:5)". The closing parenthesis goes at the end of the line, so everything
    // after the marker counts as location. A line without the marker gets neither part.
    if (const size_t location = line.rfind(t.locationMarker); location != std::string::npos)
    {
        line.replace(location, t.locationMarker.size(), t.locationOpening);
        line += t.closing;
    }
    return true;
}
}

// Prints one line per frame, such as "Game.Player:Hit(Int32, String&) (at Assets/Player.cs:12)".
// Parameter types appear without their namespaces, and a count of zero gives an empty string.
std::string FormatStackFrames(const StackFrameRecord* frames, size_t count)
{
    const StackTexts& t = Texts();
    std::string text;
    text.reserve(255);
    std::string folder;
    bool folderRead = false;
    for (size_t i = 0; i < count; ++i)
    {
        const VurdelMethod* method = frames[i].method;
        // A frame without a method or class is left out entirely and adds no empty line.
        if (method == nullptr || method->klass == nullptr)
            continue;
        const VurdelClass* klass = method->klass;
        // A class in the global namespace starts with its own name, without a leading separator.
        if (klass->namespaze != nullptr && klass->namespaze[0] != '\0')
        {
            text += klass->namespaze;
            text += t.namespaceSeparator;
        }
        text += klass->name;
        text += t.memberSeparator;
        text += method->name;
        text += t.parametersOpening;
        for (uint32_t p = 0; p < method->parameterCount; ++p)
        {
            if (p > 0)
                text += t.parameterSeparator;
            AppendParameterType(text, method->parameters[p].type);
        }
        text += t.closing;
        if (frames[i].file != nullptr && !IsExemptFrame(method, t))
        {
            // The folder is converted from the managed string at most once per call, and not at
            // all when no frame prints a location.
            if (!folderRead)
            {
                folder = ProjectFolder();
                folderRead = true;
            }
            // The folder is matched against the file with its separators
            // replaced, but the printed rest keeps the file's own.
            std::string_view file = frames[i].file;
            // The prefix length counts for both forms because a separator and its replacement are
            // one character each. With the folder "C:/Game/", the file "C:\Game\Assets\A.cs" loses
            // 8 characters and prints as "Assets\A.cs".
            if (!folder.empty() && StartsWith(ReplaceAll(std::string(file), t.pathSeparator, t.pathSeparatorReplacement), folder))
                file.remove_prefix(std::min(folder.size(), file.size()));
            text += t.locationOpening;
            text += file;
            text += t.memberSeparator;
            text += std::to_string(frames[i].line);
            text += t.closing;
        }
        text += t.lineEnd;
    }
    return text;
}

void StackTraceUtility_SetProjectFolder(VurdelString* folder)
{
    VURDEL_METHOD_FRAME(StackTraceUtility_SetProjectFolder);
    // Null raises before the stored folder is touched, so the earlier value stays in place.
    vurdel::CheckNotNull(reinterpret_cast<VurdelObject*>(folder));
    const StackTexts& t = Texts();
    // The folder is stored with forward slashes, the form in which both FormatStackFrames and
    // RewriteLine compare it. Writing the field without this step would stop paths with
    // backslashes from matching.
    StaticsOf<StackTraceUtility_t>().projectFolder =
        vurdel::NewString(ReplaceAll(vurdel::ToUTF8(folder), t.pathSeparator, t.pathSeparatorReplacement).c_str());
}

VurdelString* StackTraceUtility_ExtractStackTrace()
{
    VURDEL_METHOD_FRAME(StackTraceUtility_ExtractStackTrace);
    // The one skipped frame is the frame this method opened for itself on the line above, so the
    // trace starts at its caller.
    const std::vector<StackFrameRecord> frames = CurrentFrames(1);
    return vurdel::NewString(FormatStackFrames(frames.data(), frames.size()).c_str());
}

void StackTraceUtility_ExtractStringFromExceptionInternal(VurdelObject* exceptionObject, VurdelString** message, VurdelString** stackTrace)
{
    VURDEL_METHOD_FRAME(StackTraceUtility_ExtractStringFromExceptionInternal);
    const StackTexts& t = Texts();
    // Both checks come before the outputs are written, so a rejected argument leaves message and
    // stackTrace unchanged. The second also makes the cast to VurdelException valid.
    if (exceptionObject == nullptr)
        vurdel::RaiseArgument(t.nullArgumentError.c_str());
    if (vurdel_object_isinst(exceptionObject, vurdel::Corlib().exception) == nullptr)
        vurdel::RaiseArgument(t.notAnExceptionError.c_str());

    auto* exception = static_cast<VurdelException*>(exceptionObject);
    const std::string outerStack = ExceptionStackText(exception);
    std::string text;
    // This is a capacity guess only; the text may grow past it.
    text.reserve(outerStack.empty() ? 512 : outerStack.size() * 2);
    std::string description;
    std::string accumulated;
    // Walks from the outer exception inwards and puts each inner trace in front of what is
    // collected so far. If A with message a wraps B with message b, the result is B's trace, then
    // "Rethrow as A: a", then A's trace. The description is overwritten on each pass, so the
    // message handed out is the innermost one, "B: b".
    for (VurdelException* current = exception; current != nullptr; current = current->innerException)
    {
        const std::string stack = ExceptionStackText(current);
        accumulated = accumulated.empty() ? stack : stack + t.lineEnd + accumulated;
        description = vurdel::GetClassFullName(vurdel_object_get_class(current));
        const std::string own = current->message != nullptr ? vurdel::ToUTF8(current->message) : std::string();
        // A message that is empty or all blanks leaves the class name alone, without a dangling
        // separator. Trim serves only for the test; the message is added with its own blanks.
        if (!Trim(own).empty())
            description += t.exceptionMessageSeparator + own;
        // The heading is added only when a further inner trace will be placed above it, so the
        // innermost exception gets none.
        if (current->innerException != nullptr)
            accumulated = t.rethrowPrefix + description + t.lineEnd + accumulated;
    }
    *message = vurdel::NewString(description.c_str());
    text += accumulated;
    text += t.lineEnd;
    // The exception's traces are followed by the frames that lead to this call, again without this
    // method's own frame.
    const std::vector<StackFrameRecord> frames = CurrentFrames(1);
    text += FormatStackFrames(frames.data(), frames.size());
    *stackTrace = vurdel::NewString(text.c_str());
}

VurdelString* StackTraceUtility_PostprocessStacktrace(VurdelString* oldString, bool stripEngineInternalInformation)
{
    VURDEL_METHOD_FRAME(StackTraceUtility_PostprocessStacktrace);
    if (oldString == nullptr)
        return vurdel::NewString("");
    const StackTexts& t = Texts();
    const std::string input = vurdel::ToUTF8(oldString);
    const std::string folder = ProjectFolder();
    std::vector<std::string> lines;
    // Splits at each newline and keeps the rest after the last one, even when it is empty: "a\n"
    // gives "a" and "". At least one entry therefore exists for any input.
    for (size_t start = 0;;)
    {
        const size_t end = input.find('\n', start);
        // Trimming removes the indentation, so the prefix tests below start at the first visible
        // character, and also the carriage return of a Windows line end.
        lines.push_back(Trim(std::string_view(input).substr(start, end == std::string::npos ? std::string::npos : end - start)));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }

    std::string text;
    text.reserve(input.size());
    for (size_t i = 0; i < lines.size(); ++i)
    {
        std::string line = lines[i];
        // Blank lines and native transition lines go whatever the strip flag says.
        if (line.empty() || line[0] == '\n' || StartsWith(line, t.droppedLinePrefix))
            continue;
        // Ends the whole trace here: this line and all lines after it are left out.
        if (stripEngineInternalInformation && StartsWith(line, t.stopPrefix))
            break;
        // The test needs a following line to look at, so the last entry is never shortened here. A
        // text that ends with a newline has an empty last entry, and its last frame can still be
        // shortened.
        if (stripEngineInternalInformation && i + 1 < lines.size() && IsSystemFrameLine(line, t))
        {
            // A run of system frames keeps only its last line, without location.
            if (IsSystemFrameLine(lines[i + 1], t))
                continue;
            // With the location gone, RewriteLine finds no marker and adds no "(at" part: "at
            // System.A.B () in: x.cs:3" ends up as "System.A.B ()".
            if (const size_t cut = line.find(t.locationCutMarker); cut != std::string::npos)
                line.erase(cut);
        }
        if (!RewriteLine(line, t, stripEngineInternalInformation, folder))
            continue;
        text += line;
        text += t.lineEnd;
    }
    return vurdel::NewString(text.c_str());
}

bool StackTraceUtility_IsSystemStacktraceType(VurdelObject* name)
{
    // Null is tested before the cast because a class cast lets null through; an object that is not
    // a string fails the cast.
    auto* text = reinterpret_cast<VurdelString*>(vurdel::CastClass(vurdel::CheckNotNull(name), vurdel::Corlib().string));
    // The text is compared as it stands, without trimming, so a leading blank keeps it from
    // matching.
    return IsSystemFrameLine(vurdel::ToUTF8(text), Texts());
}

namespace
{
void StackTraceUtility_cctor() { StaticStorageOf<StackTraceUtility_t>().projectFolder = vurdel::NewString(""); }
}

// Texts looks these constants up by name, so a renamed one must be renamed there too. Each is a C#
// declaration inside a C++ string, so its escapes are written twice: the line end below is a
// single newline.
VURDEL_CLASS(StackTraceUtility_t, "KestuEngine.dll", "public static class KestuEngine.StackTraceUtility")
{
    VURDEL_CONSTANT("private const string NamespaceSeparator = \".\"");
    VURDEL_CONSTANT("private const string MemberSeparator = \":\"");
    VURDEL_CONSTANT("private const string ParametersOpening = \"(\"");
    VURDEL_CONSTANT("private const string ParameterSeparator = \", \"");
    VURDEL_CONSTANT("private const string Closing = \")\"");
    VURDEL_CONSTANT("private const string LocationOpening = \" (at \"");
    VURDEL_CONSTANT("private const string LineEnd = \"\\n\"");
    // Serves the first three exempt classes and the exempt method alike, so a change here affects
    // all four.
    VURDEL_CONSTANT("private const string ExemptNamespace = \"KestuEngine\"");
    VURDEL_CONSTANT("private const string ExemptClass0 = \"Debug\"");
    VURDEL_CONSTANT("private const string ExemptClass1 = \"Logger\"");
    VURDEL_CONSTANT("private const string ExemptClass2 = \"DebugLogHandler\"");
    VURDEL_CONSTANT("private const string ExemptClass3 = \"Assert\"");
    VURDEL_CONSTANT("private const string ExemptNamespace3 = \"KestuEngine.Assertions\"");
    VURDEL_CONSTANT("private const string ExemptMethod = \"print\"");
    VURDEL_CONSTANT("private const string ExemptMethodClass = \"VurdelBehaviour\"");
    VURDEL_CONSTANT("private const string SystemPrefix0 = \"System.\"");
    VURDEL_CONSTANT("private const string SystemPrefix1 = \"Vurdel.\"");
    VURDEL_CONSTANT("private const string SystemPrefix2 = \"KestuEngine.Internal.\"");
    VURDEL_CONSTANT("private const string SystemPrefix3 = \"at System.\"");
    VURDEL_CONSTANT("private const string SystemPrefix4 = \"at Vurdel.\"");
    VURDEL_CONSTANT("private const string SystemPrefix5 = \"at KestuEngine.Internal.\"");
    VURDEL_CONSTANT("private const string DroppedLinePrefix = \"(native transition)\"");
    VURDEL_CONSTANT("private const string StopPrefix = \"at KestuEngine.SetupCoroutine.\"");
    // The same text as LocationMarker, used differently: the shortening of system frames cuts at
    // its first occurrence, while RewriteLine replaces the last one.
    VURDEL_CONSTANT("private const string LocationCutMarker = \" in: \"");
    VURDEL_CONSTANT("private const string DroppedLineMarker0 = \"at KestuEngine.StackTraceUtility.\"");
    VURDEL_CONSTANT("private const string DroppedLineMarker1 = \"at KestuEngine.DebugLogHandler.\"");
    VURDEL_CONSTANT("private const string DroppedLineMarker2 = \"at KestuEngine.Logger.\"");
    VURDEL_CONSTANT("private const string BracketOpening = \"[\"");
    VURDEL_CONSTANT("private const string BracketClosing = \"]\"");
    VURDEL_CONSTANT("private const string FramePrefix = \"at \"");
    VURDEL_CONSTANT("private const string AddressBlockStart = \" [0x\"");
    VURDEL_CONSTANT("private const string RemovedText = \"<unknown>\"");
    // The four backslashes stand for one in the finished text, the same length as its replacement;
    // FormatStackFrames relies on that when it removes the folder.
    VURDEL_CONSTANT("private const string PathSeparator = \"\\\\\"");
    VURDEL_CONSTANT("private const string PathSeparatorReplacement = \"/\"");
    VURDEL_CONSTANT("private const string LocationMarker = \" in: \"");
    VURDEL_CONSTANT("private const string ExceptionMessageSeparator = \": \"");
    VURDEL_CONSTANT("private const string RethrowPrefix = \"Rethrow as \"");
    VURDEL_CONSTANT("private const string NullArgumentError = \"An exception object is required\"");
    VURDEL_CONSTANT("private const string NotAnExceptionError = \"The object is not an exception\"");
    VURDEL_STATIC_FIELD("private static string projectFolder", projectFolder);
    VURDEL_METHOD("private static .cctor()", StackTraceUtility_cctor);
    VURDEL_METHOD("internal static void SetProjectFolder(string folder)", StackTraceUtility_SetProjectFolder);
    VURDEL_METHOD("public static string ExtractStackTrace()", StackTraceUtility_ExtractStackTrace);
    VURDEL_METHOD("internal static void ExtractStringFromExceptionInternal(object exceptiono, out string message, out string stackTrace)",
                  StackTraceUtility_ExtractStringFromExceptionInternal);
    VURDEL_METHOD("internal static string PostprocessStacktrace(string oldString, bool stripEngineInternalInformation)", StackTraceUtility_PostprocessStacktrace);
    VURDEL_METHOD("private static bool IsSystemStacktraceType(object name)", StackTraceUtility_IsSystemStacktraceType);
}
}
