/*
 * Gathers the headers of structures that commands carry whole, and checks at compile time that
 * three of them keep their expected byte size, so a changed member stops the build.
 */
#pragma once
// The structures that commands carry whole besides their own records.
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/threaded/GfxCommandRecords.h"
#include "Runtime/GfxDevice/threaded/GfxStreamItems.h"

static_assert(sizeof(GfxTextureSamplingParams) == 40, "texture parameters travel as 40 bytes");
static_assert(sizeof(DynamicVBODrawRange) == 20, "chunk draw ranges travel as 20 bytes");
static_assert(sizeof(Matrix4x4f) == 64, "matrices travel as 64 bytes");
