#pragma once
#include <string>
#include <string_view>
#include <vector>

// Trimming and splitting of the type and namespace names scripts and
// declarations write. Any thread.

// The text without the given characters at either end.
inline std::string_view TrimName(std::string_view text, std::string_view characters)
{
    const size_t first = text.find_first_not_of(characters);
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(characters);
    return text.substr(first, last - first + 1);
}

// The pieces between separators; empty pieces are dropped.
inline std::vector<std::string> SplitNonEmpty(std::string_view text, char separator)
{
    std::vector<std::string> pieces;
    size_t position = 0;
    while (position <= text.size())
    {
        size_t found = text.find(separator, position);
        if (found == std::string_view::npos)
            found = text.size();
        if (found > position)
            pieces.emplace_back(text.substr(position, found - position));
        position = found + 1;
    }
    return pieces;
}
