#pragma once
#include <cstddef>

// Conversions between UTF-8 and UTF-16 that never refuse input: text that is
// not well formed still converts, so a round trip through both keeps every
// UTF-16 unit, lone surrogates included. Any thread.

// What every decoder gives for text that is not well formed.
constexpr char32_t kUnicodeReplacementCharacter = 0xFFFD;

// Worst-case UTF-8 bytes per UTF-16 unit: callers size output buffers with it.
constexpr size_t kUTF8BytesPerUTF16Unit = 4;

// One code point from the front of the UTF-8 bytes, advancing position by the
// bytes it used (at least one). A truncated, overlong or out-of-range sequence
// or a stray byte gives kUnicodeReplacementCharacter with wellFormed false; the
// three-byte form of a surrogate counts as well formed.
char32_t DecodeUTF8CodePoint(const char* text, size_t byteCount, size_t& position, bool& wellFormed);

// Surrogate pairs become one four-byte sequence; a lone surrogate becomes the
// three-byte form of its own value. The output holds at least
// kUTF8BytesPerUTF16Unit * unitCount bytes; no terminator is written.
void UTF16ToUTF8(const char16_t* text, size_t unitCount, char* output, size_t& outputLength);

// UTF-16 units the UTF-8 bytes convert to; one unit per byte at most.
size_t CountUTF16UnitsOfUTF8(const char* text, size_t byteCount);

// Writes CountUTF16UnitsOfUTF8 units. Code points past the basic plane become
// surrogate pairs; the three-byte form of a surrogate becomes that unit; every
// byte that starts no valid sequence, and every truncated or overlong
// sequence, becomes one U+FFFD. Answers the number of units written.
size_t UTF8ToUTF16(const char* text, size_t byteCount, char16_t* output);
