#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Runtime/Core/Strings/String.h"

template <typename T>
class dynamic_array;

// ASCII-only comparisons and tests on C texts. Case folding maps 'A'-'Z' to
// 'a'-'z'; every other byte compares as itself (unsigned). Results that are
// strings have the label String unless stated otherwise.

inline char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

int StrCmp(const char* a, const char* b);
int StrICmp(const char* a, const char* b);
int StrNICmp(const char* a, const char* b, size_t n);
bool BeginsWith(const char* text, const char* prefix);
bool BeginsWithCaseInsensitive(const char* text, const char* prefix);
bool EndsWith(const char* text, size_t textLength, const char* suffix, size_t suffixLength);
bool EndsWithCaseInsensitive(const char* text, size_t textLength, const char* suffix, size_t suffixLength);

// --- numbers ----------------------------------------------------------------

// Leading spaces, a sign and decimal digits; 0 when there are none. Values
// beyond the range of long saturate.
int64_t StringToInt(const char* text);
uint64_t StringToUInt64(const char* text);
core::string IntToString(int32_t value);
core::string UnsignedIntToString(uint32_t value);
inline core::string UIntToString(uint32_t value) { return UnsignedIntToString(value); }
core::string Int64ToString(int64_t value);
core::string UInt64ToString(uint64_t value);
core::string DoubleToString(double value);

// "Unknown" below 0, then B up to 511, KB below 512 KiB, MB up to 0x1FFFFFFF
// and GB beyond. Megabytes and gigabytes are cut to whole KiB or MiB before
// the last division.
core::string FormatBytes(int64_t bytes);

// --- formatting -------------------------------------------------------------

// Expands {0} to {9} with up to ten C texts given after the format and ended
// by a null: "{{" and "}}" give a brace, "{d}" with no such argument stays as
// written, and "{" followed by anything but a digit drops up to the next "}".
// Only the digit right after "{" counts ("{12}" is argument 1). Without
// arguments the format is returned unchanged.
core::string FormatPositional(const char* format, ...) __attribute__((sentinel));

// --- hexadecimal ------------------------------------------------------------

// Reads 2 x byteCount digits (either case); other characters are not detected.
void HexStringToBytes(const char* hex, size_t byteCount, void* out);
// Writes 2 x byteCount lower-case digits, high nibble first, and no terminator.
void BytesToHexString(const void* bytes, size_t byteCount, char* out);

// --- building strings -------------------------------------------------------

core::string ConcatStrings(const char* a, const char* b);
// A copy of the string (its label kept) with the text appended.
core::string AppendToString(const core::string& string, const char* text);
// A copy of a (its label kept); the separator only when both a and b have text.
core::string JoinWithSeparator(const core::string& a, const char* separator, const core::string& b);
// The part from the first to the last character not in the set; empty when
// every character is in it.
core::string TrimCharacters(const core::string& string, const char* characters);
// A copy (its label kept) with A-Z lowered.
core::string ToLower(const core::string& string);
void ToLowerAsciiInPlace(core::string& string);

// Appends the non-empty pieces between separators to out. With maxParts above
// 1 the last part is the rest of the text, separators included, once
// maxParts - 1 pieces were taken; 1 keeps the text whole; 0 or less: no limit.
void SplitString(std::string_view text, char separator, dynamic_array<core::string>& out, int maxParts = 0);
// Every non-empty piece between separators.
dynamic_array<core::string> SplitString(const char* text, size_t length, char separator);

// Any standard string (std::string and the like) as an engine string under the
// label; a template so this header needs no standard string header.
template <typename StdString>
core::string StdStringToCoreString(const StdString& text, MemoryLabel label = kMemString)
{
    return core::string(text.data(), text.size(), label);
}
