#pragma once
#include <string>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Scripts/Engine/EngineObject.h"
#include "Tests/Support/Scripting/World/ScriptedWorldTest.h"

// The engine image and the game's, as the player loads them (once).
void LoadGameScriptImages();

// A scripted world with the game's image loaded; the game's behaviours are
// added to game objects the way a loaded scene holds them.
class GameScriptsTest : public ScriptedWorldTest
{
protected:
    GameScriptsTest() : ScriptedWorldTest((LoadGameScriptImages(), kImagesLoaded)) {}
    void TearDown() override;

    // Adds the translated class's behaviour (awake and, on an active object,
    // enabled) and answers its managed instance.
    template <typename T>
    T* AddScript(GameObject& gameObject)
    {
        return static_cast<T*>(AddScriptOfClass(gameObject, vurdel::ClassOf<T>()));
    }
    static VurdelObject* AddScriptOfClass(GameObject& gameObject, VurdelClass* klass);

    // The managed object of a native one.
    template <typename T = KestuEngine::Object_t>
    static T* Wrap(Object& object)
    {
        return static_cast<T*>(WrapObject(object));
    }
    static KestuEngine::Object_t* WrapObject(Object& object);
    // The native object of a managed one (null once destroyed).
    template <typename T>
    static T* Native(KestuEngine::Object_t* object)
    {
        return object != nullptr ? static_cast<T*>(static_cast<Object*>(object->m_NativePtr)) : nullptr;
    }

    // Calls an instance method of the object's class (or a base) by name,
    // as the engine's messages do.
    static VurdelObject* CallByName(VurdelObject* target, const char* method, void** arguments = nullptr, int32_t parameterCount = 0);

    // The captured log's messages, one a line, for failure messages.
    std::string LogLines() const;

    static VurdelString* Text(const char* text);
    static std::string Text(const VurdelString* text);
};
