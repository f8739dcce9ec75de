#pragma once
#include <cstdint>

// Offsets from each edge of a rectangle, in pixels: borders, margins,
// padding and overflow of GUI styles. All zero by default.
struct RectOffset
{
    int32_t m_Left = 0;
    int32_t m_Right = 0;
    int32_t m_Top = 0;
    int32_t m_Bottom = 0;

    bool operator==(const RectOffset& other) const
    {
        return m_Left == other.m_Left && m_Right == other.m_Right && m_Top == other.m_Top && m_Bottom == other.m_Bottom;
    }
};
