/*
 * Shows that the screen manager hands out the same blit texture on each request, and that this
 * object only carries a size: applying settings, uploading, unloading and extracting pixels make
 * no call on the recording device. The device is installed globally before the screen exists and
 * removed after the screen has gone out of scope.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/Formats/ImageReference.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Textures/LowerResBlitTexture.h"
#include "Runtime/Settings/ScreenManager.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace
{
// The screen manager's own part, at a fixed size.
class FixedSizeScreen : public ScreenManager
{
public:
    int GetWidth() const override { return 320; }
    int GetHeight() const override { return 240; }
};

TEST(LowerResBlitTexture, TheScreenHandsOutOneObjectThatNeverUploadsOrReads)
{
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    {
        FixedSizeScreen screen;
        Object* object = screen.GetLowerResBlitTexture();
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(screen.GetLowerResBlitTexture(), object);
        ASSERT_TRUE(object->IsDerivedFrom(&NativeType::LowerResBlitTexture));
        EXPECT_EQ(object->GetHideFlags(), 61);
        auto& texture = static_cast<LowerResBlitTexture&>(*object);
        // Empties the log of whatever creating the object recorded, so the empty check below
        // speaks only for the four calls in between.
        device.TakeLog();
        texture.ApplySettings();
        texture.UploadToGfxDevice();
        texture.UnloadFromGfxDevice(true);
        ImageReference image;
        EXPECT_FALSE(texture.ExtractImage(image, BlitMode{}, false, 0));
        EXPECT_TRUE(device.GetLog().empty());
        EXPECT_EQ(texture.GetDimension(), 2);
        EXPECT_EQ(texture.GetDataWidth(), 0);
        texture.SetDataSize(160, 120);
        EXPECT_EQ(texture.GetDataWidth(), 160);
        EXPECT_EQ(texture.GetDataHeight(), 120);
        EXPECT_EQ(texture.GetGPUWidth(), 160);
    }
    SetGfxDevice(nullptr);
}
} // namespace
