/*
 * Fixture that gives canvas tests a real OpenGL ES device and a screen of matching size. SetUp
 * prepares the device first and then the screen, MakeObject records the ID of each object made,
 * and TearDown destroys them before the base class shuts down.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Settings/ScreenManager.h"
#include "Runtime/Settings/ScreenManagerIPhone.h"
#include "Tests/Support/GfxDevice/OpenGLES/Content/GlesContentTest.h"

// Canvases on Mesa's OpenGL ES: the game's shaders, a screen of the frame's
// size, and game objects with rect transforms that go after the case, the
// last made first.
class CanvasGlesTest : public GlesContentTest
{
protected:
    CanvasGlesTest(int32_t width, int32_t height) : GlesContentTest(kGfxRendererOpenGLES3x, 3, width, height), m_Width(width), m_Height(height) {}

    void SetUp() override
    {
        GlesContentTest::SetUp();
        // The base set-up can skip or fail the test, in which case the screen is left alone.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The screen manager outlives a single test, so it is created only if there is none yet.
        if (GetScreenManagerPtr() == nullptr)
            InitScreenManager();
        SetScreenSize(m_Width, m_Height);
    }
    void TearDown() override
    {
        // Going backwards destroys children before the parents made earlier; an ID whose object is
        // already gone yields null and is passed over.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::IDToPointer(*it))
                DestroyObjectChecked(object);
        GlesContentTest::TearDown();
    }

    GameObject& MakeObject(const char* name, GameObject* parent)
    {
        GameObject* gameObject = CreateGameObject(name, true, 0, {"RectTransform"});
        m_Objects.push_back(gameObject->GetInstanceID());
        if (parent != nullptr)
            gameObject->QueryComponent<RectTransform>()->SetParent(parent->QueryComponent<RectTransform>(), kKeepLocal);
        return *gameObject;
    }

private:
    int32_t m_Width;
    int32_t m_Height;
    std::vector<InstanceID> m_Objects;
};
