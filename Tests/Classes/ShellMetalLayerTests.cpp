/*
 * Runs the shell's API choice against the simulated Metal framework, with Metal as the only entry
 * in the build's list. Metal is chosen only when two things are in place before the selection:
 * operations that can load the framework, and an installed device profile. Each test supplies one
 * or both and then reads the chosen API and device. All of this is process-wide state, which
 * TearDown takes back.
 */
#include <gtest/gtest.h>

#include "Classes/KestuAppController.h"
#include "PlatformLayer/Metal/MTLDevice.h"
#include "PlatformLayer/Metal/MTLFrameworkBundle.h"
#include "Runtime/GfxDevice/metal/MetalShellGlue.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Tests/Support/Metal/SimulatedMetalFramework.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace shell_metal_layer
{
class ShellMetalLayerSelection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        build = NewTestObject<BuildSettings>();
        SetGameManager(kManagerSlotBuildSettings, build);
        // A choice left from another test would make the next selection count as a repeat.
        SetSelectedRenderingAPI(kRenderingAPINone);
    }
    void TearDown() override
    {
        SetMetalFrameworkOperations(nullptr);
        MTLInstallDeviceProfile(nullptr);
        // Called without a bundle, for every test, whether or not it got as far as loading the
        // framework.
        ReleaseSimulatedMetalFramework(nullptr);
        SetSelectedRenderingAPI(kRenderingAPINone);
        SetGameManager(kManagerSlotBuildSettings, nullptr);
        Object::DestroyObjectImmediately(build);
    }
    // With no second candidate in the list, a Metal failure shows up as none instead of being
    // hidden by a fallback to OpenGL ES.
    int32_t SelectMetalOnly()
    {
        build->m_GraphicsAPIs.clear();
        build->m_GraphicsAPIs.push_back(16);
        controller.selectRenderingAPI();
        return KestuSelectedRenderingAPI();
    }

    BuildSettings* build = nullptr;
    KestuAppController controller;
};

TEST_F(ShellMetalLayerSelection, WithoutAProfileTheLayerOffersNoDevice)
{
    // The framework can be loaded here, so the missing profile is the one reason for the result.
    SetMetalFrameworkOperations(&SimulatedMetalFramework());
    EXPECT_EQ(kRenderingAPINone, SelectMetalOnly());
    EXPECT_EQ(nullptr, ShellMetalDevice());
}

TEST_F(ShellMetalLayerSelection, ATestProfileMakesTheShellChooseMetal)
{
    MTLDeviceProfile profile;
    profile.name = "Selected GPU";
    // Installed ahead of the selection, because the device is looked for while the choice is being
    // made.
    MTLInstallDeviceProfile(&profile);
    SetMetalFrameworkOperations(&SimulatedMetalFramework());
    EXPECT_EQ(kRenderingAPIMetal, SelectMetalOnly());
    ASSERT_NE(nullptr, ShellMetalDevice());
    // The shell keeps the device as an untyped pointer. The name matching the profile shows that
    // the cast is right and that this profile made the device.
    EXPECT_EQ("Selected GPU", static_cast<MTLDevice*>(ShellMetalDevice())->name());
    const MTLFrameworkBundle* bundle = static_cast<const MTLFrameworkBundle*>(ShellMetalBundle());
    ASSERT_NE(nullptr, bundle);
    EXPECT_NE(nullptr, bundle->classNamed("MTLSamplerDescriptor"));
    // The Metal device finds the selection through its shell entries.
    const MetalShellGlue& glue = GetMetalShellGlue();
    ASSERT_NE(nullptr, glue.metalDevice);
    // The glue must return the shell's own device and bundle, not a second pair made for it.
    EXPECT_EQ(ShellMetalDevice(), static_cast<void*>(glue.metalDevice()));
    EXPECT_EQ(ShellMetalBundle(), static_cast<const void*>(glue.metalBundle()));
    EXPECT_NE(nullptr, glue.initMainDisplayRendering);
    EXPECT_NE(nullptr, glue.fetchDrawableTexture);
    EXPECT_EQ(nullptr, glue.commandQueue()) << "no main display surface yet";
    // The selected bundle is handed back here, after the last check that uses it or the device.
    ReleaseSimulatedMetalFramework(ShellMetalBundle());
}

TEST_F(ShellMetalLayerSelection, TheShellsOwnOperationsNeverFindMetal)
{
    MTLDeviceProfile profile;
    MTLInstallDeviceProfile(&profile);
    // Null puts the shell's own operations back, so the installed profile has no simulated
    // framework to go with it.
    SetMetalFrameworkOperations(nullptr);
    EXPECT_EQ(kRenderingAPINone, SelectMetalOnly()) << "a profile alone does not put Metal in reach of the shell";
}
}
