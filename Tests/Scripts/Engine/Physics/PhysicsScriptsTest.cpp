/*
 * Builds the script image and physics manager that the physics script tests run on. The image is
 * built and loaded once, on first use, and shared by the whole process, while each test gets its
 * own manager in the global slot. Game.Catcher appends to the list behind CaughtCollisions, which
 * the fixture empties before each test.
 */
#include "Tests/Scripts/Engine/Physics/PhysicsScriptsTest.h"


#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Scripts/Engine/GameObject.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/Scripting/LoadTestScriptImages.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

using namespace KestuEngine;

namespace
{
// Adds no fields of its own; what it hears goes to the shared list.
struct Catcher_t : VurdelBehaviour_t
{
};

void Catcher_OnCollisionEnter(Catcher_t*, Collision_t* collision)
{
    GameObject_t* other = Collision_get_gameObject(collision);
    CaughtCollisions().push_back("OnCollisionEnter:" + vurdel::ToUTF8(Object_get_name(other)));
}

PhysicsScriptsImage Build()
{
    RegisterInternalCallList();
    PhysicsScriptsImage built{};
    built.engine = OpenEngineScriptImage();
    vurdel::ImageBuilder builder("Assembly - PhysicsScripts.dll", "KestuEngine");
    builder.Class<Catcher_t>("public class Game.Catcher : VurdelBehaviour")
        .Method<&Catcher_OnCollisionEnter>("private void OnCollisionEnter(Collision collision)");
    built.image = BuildTestImageOrAbort(builder, "the physics script test image");
    built.catcher = vurdel_class_from_name(built.image, "Game", "Catcher");
    // Loading comes last, as it needs both the engine image and the finished test image.
    LoadTestScriptImages({built.engine, built.image});
    return built;
}

PhysicsManager& MakePhysics()
{
    PhysicsManager& manager = *NewTestObject<PhysicsManager>();
    manager.Reset();
    manager.AwakeAfterLoad(0);
    SetGameManager(kManagerSlotPhysicsManager, &manager);
    return manager;
}
}

const PhysicsScriptsImage& GetPhysicsScriptsImage()
{
    static const PhysicsScriptsImage image = Build();
    return image;
}

std::vector<std::string>& CaughtCollisions()
{
    static std::vector<std::string> caught;
    return caught;
}

// The comma expression discards the image but makes sure it is built and loaded before the base
// world is constructed. The manager is a member, so it is made after the base.
PhysicsScriptsTest::PhysicsScriptsTest() : ScriptedWorldTest((GetPhysicsScriptsImage(), kImagesLoaded)), physics(MakePhysics())
{
    CaughtCollisions().clear();
}

PhysicsScriptsTest::~PhysicsScriptsTest()
{
    // The slot is emptied first, so the global lookup never leads to a destroyed manager.
    SetGameManager(kManagerSlotPhysicsManager, nullptr);
    Object::DestroyObjectImmediately(&physics);
}

GameObject& PhysicsScriptsTest::MakeAt(const char* name, const Vector3f& position)
{
    GameObject& gameObject = MakeGameObject(name);
    static_cast<Transform*>(gameObject.GetTransformComponent())->SetPosition(position);
    return gameObject;
}

VurdelObject* PhysicsScriptsTest::WrapObject(Object& object) { return GetOrCreateScriptingWrapper(&object); }
