#pragma once
#include <string>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"
#include "Scripts/Engine/EngineObject.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/Scripting/World/ScriptedWorldTest.h"

// "Assembly - Game.dll", with the engine's internal calls registered.
ScriptingImagePtr OpenGameScriptImage();
// The UI's image, "KestuEngine.UI.dll".
ScriptingImagePtr OpenUIScriptImage();
// The engine image, the UI's and the game's, as the player loads them (once).
void LoadGameScriptImages();

// Adds the translated class's behaviour (awake and, on an active object,
// enabled) the way a loaded scene holds it and answers its managed instance.
VurdelObject* AddGameScript(GameObject& gameObject, VurdelClass* klass);
template <typename T>
T* AddScript(GameObject& gameObject)
{
    return static_cast<T*>(AddGameScript(gameObject, vurdel::ClassOf<T>()));
}

// The managed object of a native one.
KestuEngine::Object_t* WrapNative(Object& object);
template <typename T = KestuEngine::Object_t>
T* Wrap(Object& object)
{
    return static_cast<T*>(WrapNative(object));
}
// The native object of a managed one (null once destroyed).
template <typename T>
T* Native(KestuEngine::Object_t* object)
{
    return object != nullptr ? static_cast<T*>(static_cast<Object*>(object->m_NativePtr)) : nullptr;
}

// Calls an instance method of the object's class (or a base) by name, as
// the engine's messages do.
VurdelObject* CallByName(VurdelObject* target, const char* method, void** arguments = nullptr, int32_t parameterCount = 0);

// The captured log's messages, one a line, for failure messages.
std::string LogLines(const CapturedLog& log);

VurdelString* Text(const char* text);
std::string Text(const VurdelString* text);

// A scripted world with the game's image loaded.
class GameScriptsTest : public ScriptedWorldTest
{
protected:
    GameScriptsTest() : ScriptedWorldTest((LoadGameScriptImages(), kImagesLoaded)) {}
    void TearDown() override;
    std::string LogLines() const { return ::LogLines(log); }
};
