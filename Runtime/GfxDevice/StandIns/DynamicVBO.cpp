/*
 * Hands out dynamic-buffer frame numbers from an unlocked counter, starting at 0.
 */
#include "Runtime/GfxDevice/StandIns/DynamicVBO.h"

namespace
{
uint32_t s_DynamicVBOFrame = 0;
}

uint32_t GetNextDynamicVBOFrame() { return s_DynamicVBOFrame++; }
