#pragma once
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

// Lights on game objects of their own, with the graphics settings' two light
// flags of the test's choosing (both off unless set). Everything made is
// destroyed afterwards and the changed-light pass is left clean.
class LightTest : public ::testing::Test
{
protected:
    LightTest()
    {
        log.SetSuppressConsole(true);
        s_Flags = LightGraphicsFlags();
        SetLightGraphicsFlagsSource([] { return s_Flags; });
    }
    ~LightTest() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        {
            if (Object* object = Object::IDToPointer(*it))
                DestroyObjectChecked(object);
        }
        UpdateChangedLights();
        SetLightGraphicsFlagsSource(nullptr);
    }

    static void SetFlags(bool linearIntensity, bool colorTemperature) { s_Flags = LightGraphicsFlags{linearIntensity, colorTemperature}; }

    // A reset, awake light of the type at the position, looking along the
    // direction (+z when none is given).
    Light& MakeLight(int32_t type, const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f), const Vector3f& forward = Vector3f(0.0f, 0.0f, 1.0f),
                     const char* name = "Light")
    {
        GameObject* gameObject = CreateGameObject(name, true, 0, {"Transform", "Light"});
        m_Objects.push_back(gameObject->GetInstanceID());
        Transform& transform = *gameObject->QueryComponent<Transform>();
        transform.SetPosition(position);
        transform.SetRotation(LookRotationOrIdentity(forward));
        Light& light = *gameObject->QueryComponent<Light>();
        light.SetType(type);
        UpdateChangedLights();
        return light;
    }
    static Transform& TransformOf(Light& light) { return *light.GetGameObject().QueryComponent<Transform>(); }
    void Keep(Object& object) { m_Objects.push_back(object.GetInstanceID()); }

    static Quaternionf LookRotationOrIdentity(const Vector3f& forward)
    {
        Quaternionf rotation = Quaternionf::identity;
        const Vector3f up = std::abs(forward.y) > 0.99f ? Vector3f(1.0f, 0.0f, 0.0f) : Vector3f(0.0f, 1.0f, 0.0f);
        LookRotationToQuaternion(Normalize(forward), up, rotation);
        return rotation;
    }

    CapturedLog log;

private:
    static inline LightGraphicsFlags s_Flags;
    std::vector<InstanceID> m_Objects;
};
