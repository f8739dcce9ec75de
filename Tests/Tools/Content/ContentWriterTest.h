#pragma once
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Tests/Support/DataFolder/DataFolderTest.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tools/Content/GameSettings.h"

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
    // The data as the player finds it: the global managers of the slots and
    // the extra file in its data folder (the current directory), the
    // built-in resources beside it under the application folder. Answers the
    // first slot's manager as read back.
    Object* WriteDataWithManagers(const std::vector<int>& slots, const GamePresentation& presentation = {});
    RecordingGfxDevice m_Device{kGfxRendererOpenGLES3x};
    GfxDevice* m_Previous = nullptr;
};
