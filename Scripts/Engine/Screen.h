#pragma once
#include <cstdint>

// The main screen's size in pixels and its density.
namespace KestuEngine
{
int32_t Screen_get_width();
int32_t Screen_get_height();
float Screen_get_dpi();
}
