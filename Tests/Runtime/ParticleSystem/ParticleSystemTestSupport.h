/*
 * Gives the particle system tests a fixture that makes game objects with particle systems, fills
 * their buffers and destroys them after the test. Objects are remembered by instance id in
 * MakeGameObject, through which the other makers go, and TearDown destroys them once the manager's
 * jobs are finished. The manager and the job queue are shared between tests, so the settings that
 * a test may change are put back here.
 */
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/JobSystemWorkers.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Manager/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "Runtime/ParticleSystem/ParticleRuntimeState.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

namespace particle_test
{
// Game objects with a particle system each, destroyed with the fixture; the
// manager starts every test empty with the frame's delta times at 1/50 s.
class ParticleSystemTest : public ::testing::Test
{
protected:
    // The job queue is made once and serves later tests too, since TearDown leaves it running.
    void SetUp() override
    {
        // The frame's jobs run on two workers.
        if (GetJobQueue() == nullptr)
            CreateJobSystemWithWorkers(2);
        GetParticleSystemManager().SetDeltaTimes(0.02f, 0.02f);
        GetParticleSystemManager().SetRunJobsInline(false);
    }

    void TearDown() override
    {
        ParticleSystemManager& manager = GetParticleSystemManager();
        // Jobs may still be working on the particles, so they have to end before the systems are
        // destroyed.
        manager.SyncAll();
        // Destruction goes from the newest object to the oldest.
        for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
            DestroyObjectChecked(Object::IDToPointer(*it));
        m_Made.clear();
        manager.SetRunJobsInline(false);
        // An update function that a test has set would otherwise stay in place for the next one.
        SetParticleUpdateFunction(nullptr);
    }

    // A game object destroyed with the fixture.
    GameObject& MakeGameObject(const char* name, std::initializer_list<const char*> components)
    {
        GameObject* gameObject = CreateGameObject(name, true, 0, components);
        // The id is kept and not the pointer, because a test may destroy the object itself and
        // leave a pointer dangling.
        m_Made.push_back(gameObject->GetInstanceID());
        return *gameObject;
    }

    ParticleSystem& MakeSystem(const char* name = "Particles")
    {
        return *MakeGameObject(name, {"Transform", "ParticleSystem"}).QueryComponent<ParticleSystem>();
    }

    // A playing system holding `count` particles of a five-second lifetime.
    ParticleSystem& MakePlayingSystem(size_t count, const char* name = "Particles")
    {
        ParticleSystem& system = MakeSystem(name);
        // Play keeps the particles that are already in the buffer.
        AddParticles(system, count);
        system.Play();
        return system;
    }

    // Appends after the particles already there and sets just age and lifetime. A test that reads
    // positions or other values has to write them first.
    static void AddParticles(ParticleSystem& system, size_t count)
    {
        ParticleBuffer& buffer = system.GetParticles();
        const size_t first = buffer.Count();
        // The capacity is rounded up to a multiple of 32: 5 particles reserve 32, and 33 reserve
        // 64.
        buffer.Reserve((first + count + 31) & ~size_t{31});
        buffer.Resize(first + count);
        for (size_t i = first; i < first + count; ++i)
        {
            buffer.age[i] = 0.0f;
            buffer.inverseLifetime[i] = 0.2f;
        }
    }

    // Enters the sub-emitter in the parent's module and enables that module, which also makes the
    // parent no longer procedural. The transforms are not touched, so a test that needs a
    // hierarchy sets the parent itself.
    static void ListSubEmitter(ParticleSystem& parent, ParticleSystem& subEmitter, int32_t type = 0)
    {
        SubModule& sub = parent.GetModules().sub;
        sub.enabled = true;
        SubEmitterData entry;
        entry.emitter = PPtr<ParticleSystem>(&subEmitter);
        entry.type = type;
        sub.subEmitters.push_back(entry);
    }

private:
    std::vector<InstanceID> m_Made;
};
} // namespace particle_test
