#pragma once
#include <cstddef>

// Whether typed or pasted text holds an emoji, judged per composed character
// sequence (a character with the marks, selectors and joiners that belong to
// it) on its first two UTF-16 units. The on-screen keyboard refuses such text.
bool ContainsEmoji(const char16_t* text, size_t length);
