#pragma once
#include <memory>
#include <vector>

#include "Runtime/Core/Math/QuaternionMath.h"
#include "Runtime/ParticleSystem/Modules/WindZones.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestSupport.h"

namespace particle_test
{
// A world with the wind zone list, as the player's runtime initialisation
// makes it, and zones on transforms of their own; the list is put back as
// the test found it.
class WindZoneTest : public ParticleSystemTest
{
protected:
    static constexpr float kQuarterTurn = 1.5707964f;

    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        m_HadList = GetWindZoneList() != nullptr;
        InitializeWindZoneList();
    }
    void TearDown() override
    {
        m_Zones.clear();
        CleanupWindZoneList();
        if (m_HadList)
            InitializeWindZoneList();
        ParticleSystemTest::TearDown();
    }

    // A listed zone turned by the Euler angles (radians); unlisted with the fixture.
    WindZone& MakeZone(int32_t mode, float strength, const Vector3f& position, const Vector3f& euler = Vector3f(0, 0, 0),
                       const Vector3f& scale = Vector3f(1, 1, 1))
    {
        Transform& transform = *MakeGameObject("Zone", {"Transform"}).QueryComponent<Transform>();
        transform.SetLocalTRS(position, EulerToQuaternion(euler, 0), scale);
        m_Zones.push_back(std::make_unique<WindZone>());
        WindZone& zone = *m_Zones.back();
        zone.transform = &transform;
        zone.mode = mode;
        zone.windMain = strength;
        AddWindZone(zone);
        return zone;
    }

private:
    std::vector<std::unique_ptr<WindZone>> m_Zones;
    bool m_HadList = false;
};
} // namespace particle_test
