#pragma once
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Tests/Support/DataFolder/DataFolderTest.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

// A data folder with an OpenGL ES 3 recording device as the real device:
// what the objects the content writer wrote need when they load.
class ContentWriterTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        m_Previous = GetRealGfxDevicePtr();
        SetRealGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        DataFolderTest::TearDown();
        SetRealGfxDevice(m_Previous);
    }
    RecordingGfxDevice m_Device{kGfxRendererOpenGLES3x};
    GfxDevice* m_Previous = nullptr;
};
