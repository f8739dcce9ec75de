/*
 * Runs the splash code against a recording device and turns the device's log into quads and phases
 * that tests can compare. SetUp builds the managers, settings, background and logo and sets the
 * clock to 100; a test adjusts the settings, begins the splash and steps the clock through DrawAt
 * or PhasesAt. Drawing a frame also advances the splash state, so the moments drawn matter as much
 * as the final one. Objects are listed in m_Made and destroyed before the managers that SetUp
 * created.
 */
#pragma once
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Splash/SplashScreen.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/IMGUI/Module/GUITexture.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/ScreenManager.h"
#include "Runtime/Settings/ScreenManagerIPhone.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/Graphics/Drawing/DrawingTestSupport.h"
#include "Tests/Support/CapturedLog.h"

// The splash screen on the recording device with a fake clock: a stand-in
// GUI texture shader (channels 13), an 800 x 600 screen, player and build
// settings of their defaults, and the engine logo sprite (512 x 128) at its
// built-in resource row. Each drawn quad is read back from the device's
// immediate-mode lines.
class SplashScreenTest : public DrawingTest
{
protected:
    // Static because the clock is handed over as a plain function, which has no fixture object to
    // read from. The value outlives a test, so SetUp sets it afresh.
    static inline double s_Now = 0.0;
    static double FakeClock() { return s_Now; }

    void SetUp() override
    {
        DrawingTest::SetUp();
        // With the built-in table set up the clear and error shaders are
        // looked for there, and not found.
        log.SetSuppressConsole(true);
        if (GetGlobalPassContextPtr() == nullptr)
        {
            CreateGlobalPassContext();
            m_OwnsContext = true;
        }
        if (GetPersistentManagerPtr() == nullptr)
        {
            // Noted before the file system is created, since afterwards the question would always
            // be answered with yes. The persistent manager is created after it and destroyed
            // before it.
            m_OwnsFileSystem = !FileSystemExists();
            if (m_OwnsFileSystem)
                CreateFileSystem();
            CreatePersistentManager();
            m_OwnsPersistentManager = true;
        }
        if (GetScreenManagerPtr() == nullptr)
            InitScreenManager();
        SetScreenSize(800, 600);
        Load(OneSubShader("Hidden/Internal-GUITexture", NormalPass("P0", "channels13.glsl")));
        player = Keep(NewTestObject<PlayerSettings>());
        player->Reset();
        SetGameManager(kManagerSlotPlayerSettings, player);
        build = Keep(NewTestObject<BuildSettings>());
        build->isDebugBuild = false;
        SetGameManager(kManagerSlotBuildSettings, build);
        splash().m_SplashScreenAnimation = 0;
        // A square image on the 4:3 screen keeps its full width and loses a quarter of its height:
        // v runs from 0.125 to 0.875.
        background = MakeTexture(4, 4);
        splash().m_SplashScreenBackgroundLandscape = PPtr<Texture2D>(background->GetInstanceID());

        BuiltinResourceManager& resources = GetBuiltinResourceManager();
        resources.InitializeResources();
        logoTexture = MakeTexture(512, 128);
        // The sprite must carry the ID that the built-in table holds for the logo's name; an
        // ordinary test object would have another ID and not stand in for the built-in one.
        const InstanceID spriteID = resources.GetResourceInstanceID(&NativeType::Sprite, kSplashEngineLogoName);
        engineLogo = static_cast<Sprite*>(Object::CreateFromType(Sprite::GetTypeRecordStatic(), spriteID));
        // Does by hand what Keep does, so that TearDown destroys this sprite too.
        m_Made.push_back(engineLogo->GetInstanceID());
        engineLogo->m_Rect = Rectf(0, 0, 512, 128);
        engineLogo->GetRenderData().texture = PPtr<Texture2D>(logoTexture->GetInstanceID());
        engineLogo->GetRenderData().textureRect = Rectf(0, 0, 512, 128);

        // A start well away from zero lets tests tell an absolute moment from an elapsed time.
        s_Now = 100.0;
        SetSplashScreenClock(&FakeClock);
        ResetSplashScreen();
        // Drops what the set-up itself logged, so the first read sees drawing only.
        m_Device.ClearLog();
    }
    void TearDown() override
    {
        // The splash, its materials, the clock and the manager slots let go first, so none of them
        // still refers to the settings or textures destroyed below.
        ResetSplashScreen();
        ReleaseGUITextureMaterials();
        SetSplashScreenClock(nullptr);
        SetGameManager(kManagerSlotPlayerSettings, nullptr);
        SetGameManager(kManagerSlotBuildSettings, nullptr);
        // Newest first, so a sprite goes before the texture it was made from. The lookup by ID
        // passes over objects that are already gone.
        for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
            if (Object* object = Object::IDToPointer(*it))
                Object::DestroyObjectImmediately(object);
        m_Made.clear();
        GetBuiltinResourceManager() = BuiltinResourceManager();
        if (m_OwnsPersistentManager)
            DestroyPersistentManager();
        if (m_OwnsFileSystem)
            DestroyFileSystem();
        if (m_OwnsContext)
            DestroyGlobalPassContext();
        DrawingTest::TearDown();
    }

    // Registers the object for destruction in TearDown and hands the same pointer back, so that
    // creation and registration fit in one expression.
    template <class T>
    T* Keep(T* object)
    {
        m_Made.push_back(object->GetInstanceID());
        return object;
    }
    Texture2D* MakeTexture(int32_t width, int32_t height)
    {
        Texture2D* texture = CreateTexture2DObject(kMemTexture, 4);
        texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1);
        return Keep(texture);
    }
    // A logo of another sprite, of the size, showing the whole texture.
    Sprite* MakeSprite(int32_t width, int32_t height)
    {
        Texture2D* texture = MakeTexture(width, height);
        Sprite* sprite = Keep(NewTestObject<Sprite>());
        sprite->m_Rect = Rectf(0, 0, static_cast<float>(width), static_cast<float>(height));
        sprite->GetRenderData().texture = PPtr<Texture2D>(texture->GetInstanceID());
        sprite->GetRenderData().textureRect = sprite->m_Rect;
        return sprite;
    }
    // A reference into the live player settings, so a change made by a test is seen by the next
    // splash call. Valid only after SetUp has made the player.
    SplashScreenSettings& splash() { return player->splashScreenSettings; }

    // One immediate-mode quad: its colour as given to the device and its
    // corners in the order drawn.
    struct Quad
    {
        float color[4];
        std::vector<std::array<float, 2>> corners;
        std::vector<std::array<float, 2>> uvs;
        // Corners 0 and 2 are diagonally opposite, so their difference is the size. These
        // accessors need at least three recorded corners, so check the quad count, and where in
        // doubt the corner count, first.
        float x() const { return corners[0][0]; }
        float y() const { return corners[0][1]; }
        float width() const { return corners[2][0] - corners[0][0]; }
        float height() const { return corners[2][1] - corners[0][1]; }
    };
    std::vector<Quad> Quads() const
    {
        // A colour line opens a new quad, and the texture coordinates and vertices after it join
        // the last one opened. Lines before the first colour are dropped, and quads drawn under
        // one shared colour would merge into a single entry.
        std::vector<Quad> quads;
        for (const std::string& line : m_Device.LogOf({"ImmediateColor", "ImmediateVertex", "ImmediateTexCoordAll"}))
        {
            float a = 0, b = 0, c = 0, d = 0;
            // sscanf stops at the first mismatch in the name and returns 0, so the count of parsed
            // numbers also tells which call the line holds. The third coordinate is read but not
            // kept.
            if (std::sscanf(line.c_str(), "ImmediateColor(%f, %f, %f, %f)", &a, &b, &c, &d) == 4)
                quads.push_back(Quad{{a, b, c, d}, {}, {}});
            else if (std::sscanf(line.c_str(), "ImmediateTexCoordAll(%f, %f, %f)", &a, &b, &c) == 3 && !quads.empty())
                quads.back().uvs.push_back({a, b});
            else if (std::sscanf(line.c_str(), "ImmediateVertex(%f, %f, %f)", &a, &b, &c) == 3 && !quads.empty())
                quads.back().corners.push_back({a, b});
        }
        return quads;
    }
    // One frame's splash drawing at the moment.
    std::vector<Quad> DrawAt(double now)
    {
        // The clock moves before the draw that reads it, and the log is emptied so that only this
        // frame's quads come back.
        s_Now = now;
        m_Device.ClearLog();
        DrawSplashAndWatermark();
        return Quads();
    }

    // Phases seen by the frames drawn at the moments.
    std::vector<int32_t> PhasesAt(std::initializer_list<double> moments)
    {
        std::vector<int32_t> phases;
        for (double now : moments)
        {
            // The phase is read after the draw because drawing is what moves it on. State carries
            // over from one moment to the next, so list them in the order they should be seen.
            DrawAt(now);
            phases.push_back(GetEngineSplashState().phase);
        }
        return phases;
    }

    CapturedLog log;
    // Plain pointers to objects listed in m_Made: valid from SetUp until TearDown destroys them.
    PlayerSettings* player = nullptr;
    BuildSettings* build = nullptr;
    Sprite* engineLogo = nullptr;
    Texture2D* logoTexture = nullptr;
    Texture2D* background = nullptr;  // the landscape image: the first quad of every frame

private:
    // Each is set only when SetUp created the thing itself; TearDown leaves alone whatever was
    // there before.
    bool m_OwnsContext = false;
    bool m_OwnsPersistentManager = false;
    bool m_OwnsFileSystem = false;
};
