#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

class GameObject;
class MadeObjects;
class SerializedFileWriter;
class VurdelBehaviour;
struct VurdelClass;
struct VurdelObject;

// Script components of the game's linked classes, made live so their fields
// are set on the instances and written as the player reads them. Each
// behaviour's script is a stand-in the writer maps to the script asset of
// its class in globalgamemanagers.assets. Main thread.
class GameScripts
{
public:
    GameScripts(SerializedFileWriter& writer, MadeObjects& made);

    // A behaviour of the game class (in "Assembly - Game.dll", no
    // namespace) on the game object; null for a class that is not linked.
    VurdelBehaviour* Add(GameObject& gameObject, const char* className);
    // A scriptable object of the game class; null as above.
    VurdelBehaviour* MakeAsset(const char* className);

    template <class T>
    static T* Instance(VurdelBehaviour* behaviour)
    {
        return static_cast<T*>(InstanceOf(behaviour));
    }
    static VurdelObject* InstanceOf(VurdelBehaviour* behaviour);

private:
    VurdelBehaviour* Make(const char* className, InstanceID& script);

    SerializedFileWriter& m_Writer;
    MadeObjects& m_Made;
    std::vector<ScriptingClassPtr> m_Classes;
};
