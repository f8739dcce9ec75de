#pragma once
#include <cstddef>
#include <string_view>

#include "Runtime/Core/Strings/String.h"

// Path texts with "/" as the separator. Nothing here touches the file system.
// Results are new strings with the label String unless stated otherwise.

// a and b joined by exactly one "/" at the joint (a "/" ending a and one
// starting b count once); an empty side gives the other.
core::string AppendPathName(std::string_view a, std::string_view b);
// The same into out, which keeps its label; out may be a or b.
void AppendPathNameInto(std::string_view a, std::string_view b, core::string& out);
// path + "." + extension, or path when the extension is empty.
core::string AppendPathExtension(std::string_view path, std::string_view extension);
// The text after the last "." that follows the last "/", else empty.
core::string GetPathExtension(std::string_view path);
// The path up to its last "." when that follows the last "/", else the path.
core::string StripPathExtension(std::string_view path);
// Trailing separators ignored: the path before the last component and the
// separators in front of it; "/" when only a root is left, empty without one.
core::string GetParentPath(std::string_view path);
// The text after the last "/", or the whole path.
core::string GetLastPathComponent(std::string_view path);
// The text after the first "/", or empty.
core::string RemoveFirstPathComponent(std::string_view path);
// Drops one leading "/" unless the path is only that or starts with "//".
core::string RemoveLeadingSlash(std::string_view path);
// Every "\" up to the terminating zero becomes "/".
void ConvertBackslashesInPlace(char* text);
// mustStartWith: past the first prefixLength characters of prefix when the
// text starts with them; otherwise past their first occurrence. Then past any
// "/". A text without the prefix is answered unchanged.
const char* SkipPathPrefix(const char* text, const char* prefix, size_t prefixLength, bool mustStartWith);
// With backslashes turned into "/" in all three: drops the first
// length(oldPrefix) characters of path (without checking that they match) and
// joins the rest to newPrefix.
core::string RemapPathPrefix(std::string_view path, std::string_view oldPrefix, std::string_view newPrefix);

// Character-set searches: an index, or npos (-1) when there is none.
// Forward from `from`; npos when from is at or past the end; an empty set
// answers from.
size_t FindFirstNotOf(std::string_view text, const char* set, size_t from = 0);
// Backward, starting at the last character when from lies beyond it. An empty
// set: FindLastOf answers npos, FindLastNotOf its start index.
size_t FindLastOf(std::string_view text, const char* set, size_t from = core::string::npos);
size_t FindLastNotOf(std::string_view text, const char* set, size_t from = core::string::npos);
