/*
 * Deletes the held buffer through the current device, skipping it when either is null.
 */
#include "Runtime/GfxDevice/SharedGfxBuffer.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"

SharedGfxBuffer::~SharedGfxBuffer()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (m_Buffer != nullptr && device != nullptr)
        device->DeleteBuffer(m_Buffer);
}
