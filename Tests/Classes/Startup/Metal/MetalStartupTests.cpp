/*
 * Runs the headless player for one frame with Metal chosen over a simulated device, then checks
 * the captured picture. The device profile and framework operations go in first, then the runtime
 * is initialised and two global callbacks are registered: one narrows the graphics choice before
 * graphics start, the other records what was in use just before clean-up. RunHeadlessApplication
 * covers the whole life of the player, so its live state reaches the checks through a static
 * record, while the picture is read from the output folder.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/Headless/HeadlessApplication.h"
#include "Classes/Headless/HeadlessFrameOutput.h"
#include "Classes/Headless/HeadlessOptions.h"
#include "Classes/Headless/HeadlessRunFolders.h"
#include "Classes/Kestu/DisplayManager.h"
#include "Classes/KestuAppController.h"
#include "PlatformLayer/Metal/CAMetalLayer.h"
#include "PlatformLayer/Metal/MTLDevice.h"
#include "PlatformLayer/Metal/MTLFrameworkBundle.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LoadedDataErrors.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/KestuDisplaySurface.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/SharedContent.h"
#include "Tests/Support/Images/TestPNG.h"
#include "Tests/Support/Metal/SimulatedMetalFramework.h"
#include "Tests/Support/TemporaryFolder.h"

namespace metal_startup
{
// What the run showed just before the player cleaned up.
struct Observed
{
    bool metalDevice = false;
    bool metalDisplay = false;
    uint32_t presented = 0;
    int32_t dataErrors = 0;
};
// The callbacks are plain functions without a context argument, so they report through this
// static. Its defaults make the Metal checks fail if the observer never runs.
Observed s_Observed;

// The build settings came from the data: Metal alone is asked for before the API is chosen.
void AskForMetalOnly()
{
    // Emptying the list first leaves the pushed value as the sole choice. It has to happen after
    // the settings are loaded, which would otherwise replace it, and before the graphics device is
    // made.
    GetBuildSettings().m_GraphicsAPIs.clear();
    GetBuildSettings().m_GraphicsAPIs.push_back(16);
}

void ObserveBeforeCleanup()
{
    s_Observed.dataErrors = GetLoadedDataErrorCount();
    // A dynamic_cast of a null pointer gives null, so a run without a device is recorded as false
    // rather than crashing.
    s_Observed.metalDevice = dynamic_cast<GfxDeviceMetal*>(GetRealGfxDevicePtr()) != nullptr;
    KestuAppController* controller = GetAppController();
    // Controller, display and surface may each be absent; a null at any step is carried on and
    // leaves the display fields at their defaults.
    DisplayConnection* main = controller != nullptr ? controller->mainDisplay() : nullptr;
    KestuDisplaySurfaceBase* surface = main != nullptr ? main->surface() : nullptr;
    if (surface != nullptr && surface->api == apiMetal)
    {
        s_Observed.metalDisplay = true;
        // The static_cast is valid only because the surface's api was compared with apiMetal
        // first.
        if (CAMetalLayer* layer = static_cast<KestuDisplaySurfaceMTL*>(surface)->layer)
            s_Observed.presented = layer->presentedCount();
    }
}

// The headless player with Metal chosen over the simulated device: the main
// display renders through it, presents its frame, and --capture 0 writes it.
TEST(MetalStartup, TheMainDisplayRendersThroughTheSimulatedDeviceAndTheCapturedFrameIsWritten)
{
    TemporaryFolder bundle;
    TemporaryFolder logs;
    TemporaryFolder output;
    const ChildProcessResult content = WriteSharedContent(KESTU_CONTENT_BINARY, {"--first-level", "placeholder"}, bundle.Path(), logs.Join("content.log"));
    ASSERT_EQ(content.status, 0) << content.output;

    const std::string outputFolder = output.Path() + "/";
    const std::vector<std::string> words = {"kestu-player", "--bundle", bundle.Path(), "--frames", "1", "--output", outputFolder,
                                            "--capture", "0", "--frame-step", "0.02", "--seed", "7"};
    // These pointers refer to the strings in words, which must stay unchanged while argv is in
    // use, both for the options here and for the runtime below.
    std::vector<const char*> argv;
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    HeadlessOptions options;
    std::string error;
    ASSERT_TRUE(ParseHeadlessOptions(static_cast<int>(argv.size()), argv.data(), options, error)) << error;
    ASSERT_TRUE(PrepareHeadlessRunFolders(options, error)) << error;

    MTLDeviceProfile profile;
    profile.name = "Simulated GPU";
    // Profile, operations and registration come before the runtime starts, so the simulated device
    // is there when the engine looks for Metal.
    MTLInstallDeviceProfile(&profile);
    SetMetalFrameworkOperations(&SimulatedMetalFramework());
    RegisterGfxDeviceMetal();

    InitializeRuntimeFromCommandLine(static_cast<int>(argv.size()), argv.data());
    // Registered after the runtime is initialised and before the run, which fires both callbacks.
    GlobalCallbacks::Get().afterEngineStartNoGraphics.Register(&AskForMetalOnly);
    GlobalCallbacks::Get().beforePlayerCleanup.Register(&ObserveBeforeCleanup);
    const int status = RunHeadlessApplication(options);
    // The content's shaders carry no programs for Metal: those are reported
    // as data errors, which alone make the status 1.
    EXPECT_EQ(s_Observed.dataErrors > 0 ? 1 : 0, status);

    EXPECT_TRUE(s_Observed.metalDevice) << "the engine rendered through the Metal device";
    EXPECT_TRUE(s_Observed.metalDisplay);
    EXPECT_GE(s_Observed.presented, 1u) << "the frame presented its drawable";
    const std::string frame = output.Join(HeadlessFrameOutput::CaptureFileName(0));
    ASSERT_TRUE(std::filesystem::exists(frame)) << frame;
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(ReadTestPNGFile(frame, width, height, pixels));
    ASSERT_GT(width * height, 0u);
    // Four bytes per pixel. Widening to size_t first keeps the product from overflowing 32 bits.
    ASSERT_EQ(pixels.size(), size_t{width} * height * 4);
    // The camera's clear reached the drawable: one colour, not black. (Its
    // draws need shader programs for Metal, which the content has none of.)
    const uint32_t first = static_cast<uint32_t>(pixels[0]) << 16 | static_cast<uint32_t>(pixels[1]) << 8 | pixels[2];
    // The packed value holds red, green and blue but not alpha: bytes 16, 32 and 48 give 0x102030.
    // Black is therefore 0, whatever its alpha.
    EXPECT_NE(0u, first);
    size_t others = 0;
    // Steps one pixel at a time and counts those that differ from the first, so a single stray
    // pixel fails the check.
    for (size_t i = 0; i < pixels.size(); i += 4)
        others += (static_cast<uint32_t>(pixels[i]) << 16 | static_cast<uint32_t>(pixels[i + 1]) << 8 | pixels[i + 2]) != first ? 1 : 0;
    EXPECT_EQ(0u, others);

    // The simulated framework is released while its operations are still installed. Operations and
    // profile are process-wide, so both are then cleared for whatever runs next.
    ReleaseSimulatedMetalFramework(ShellMetalBundle());
    SetMetalFrameworkOperations(nullptr);
    MTLInstallDeviceProfile(nullptr);
}
} // namespace metal_startup
