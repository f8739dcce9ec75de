#pragma once
#include <string>
#include <vector>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Scripts/Engine/Colliders.h"
#include "Tests/Support/Scripting/World/ScriptedWorldTest.h"

// The compiled-in "KestuEngine.dll" with the engine's internal calls, the
// script image "Assembly - PhysicsScripts.dll" (Game.Catcher records the
// collisions it hears), and the physics manager over the kit's scene.
struct PhysicsScriptsImage
{
    ScriptingImagePtr engine;
    ScriptingImagePtr image;
    ScriptingClassPtr catcher;
};
const PhysicsScriptsImage& GetPhysicsScriptsImage();

// What Game.Catcher heard: "<message>:<other game object>".
std::vector<std::string>& CaughtCollisions();

class PhysicsScriptsTest : public ScriptedWorldTest
{
protected:
    PhysicsScriptsTest();
    ~PhysicsScriptsTest() override;

    GameObject& MakeAt(const char* name, const Vector3f& position);
    template <class T>
    T& Add(GameObject& gameObject, const char* className)
    {
        AddComponentsByName(gameObject, {className});
        return *gameObject.QueryComponent<T>();
    }
    // The managed object of a native one.
    template <class T>
    static T* Wrap(Object& object)
    {
        return static_cast<T*>(WrapObject(object));
    }
    static VurdelObject* WrapObject(Object& object);

    PhysicsManager& physics;
};
