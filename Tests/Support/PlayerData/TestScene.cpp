/*
 * Builds a level from live engine objects and saves it. Make and AddScript append to one list,
 * whose order decides the file's object IDs, and Write hands that list to the serialized file
 * writer. The destructor destroys what was made, so the scene must outlive every use of its
 * objects.
 */
#include "Tests/Support/PlayerData/TestScene.h"

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Behaviours/VurdelScript.h"
#include "Tests/Support/PlayerData/TestDataWriter.h"

TestScene::~TestScene()
{
    // Roots go in reverse order of making, and the scripts follow once the game objects are gone.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        DestroyObjectChecked(*it);
    for (VurdelScript* script : scripts)
        DestroyObjectChecked(script);
}

GameObject& TestScene::Make(const char* name, std::initializer_list<const char*> components, GameObject* parent)
{
    GameObject* gameObject = CreateGameObject(name, true, 0, components);
    if (parent != nullptr)
        gameObject->QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>(), kKeepLocal);
    else
        roots.push_back(gameObject);
    objects.push_back(gameObject);
    // Takes the components present now; a behaviour added later is appended by AddScript.
    for (const auto& pair : gameObject->GetComponentContainer())
        objects.push_back(pair.component);
    return *gameObject;
}

VurdelObject* TestScene::AddScript(GameObject& gameObject, const char* image, const char* nameSpace, const char* className)
{
    VurdelBehaviour* behaviour = AddLinkedBehaviour(gameObject, image, nameSpace, className, writer, scripts);
    if (behaviour == nullptr)
    {
        error = std::string("the script class ") + nameSpace + "." + className + " is not linked";
        return nullptr;
    }
    // A script whose Awake fails while the writer builds the level (a UI
    // control asks for a component of an object still being made) is
    // disabled by the engine; the level must hold it enabled.
    if (!behaviour->GetEnabled())
        behaviour->SetEnabled(true);
    objects.push_back(behaviour);
    return behaviour->GetInstance();
}

bool TestScene::Write(const std::string& path)
{
    // An earlier AddScript failure stops the write and keeps its message.
    if (!error.empty())
        return false;
    // IDs start at 1: a first game object with two components takes 1, 2 and 3, and the next
    // object made takes 4.
    for (size_t i = 0; i < objects.size(); ++i)
        writer.AddObject(static_cast<int64_t>(i + 1), *objects[i]);
    if (!writer.WriteFile(path))
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
