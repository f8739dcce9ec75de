#pragma once
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

// A recording device under the capability preset of the parameter (or
// GLES); the process-wide capabilities are put back afterwards.
class GfxDeviceTest : public ::testing::TestWithParam<GraphicsCapsPreset>
{
protected:
    GfxDeviceTest() : m_SavedCaps(GetGraphicsCaps()) { ApplyGraphicsCapsPreset(Preset()); }
    ~GfxDeviceTest() override { GetGraphicsCaps() = m_SavedCaps; }

    GraphicsCapsPreset Preset() const
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return info->value_param() != nullptr ? GetParam() : GraphicsCapsPreset::GLES;
    }

    RecordingGfxDevice device;

private:
    GraphicsCaps m_SavedCaps;
};

inline const char* PresetName(const ::testing::TestParamInfo<GraphicsCapsPreset>& info)
{
    return info.param == GraphicsCapsPreset::GLES ? "GLES" : "Metal";
}
