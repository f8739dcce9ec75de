#pragma once
#include <cstdint>
#include <utility>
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
    GameScripts(SerializedFileWriter& writer, MadeObjects& made) : GameScripts(std::vector<SerializedFileWriter*>{&writer}, made) {}
    // Each stand-in mapped in every writer: behaviours of one set of scripts
    // may go into several files.
    GameScripts(std::vector<SerializedFileWriter*> writers, MadeObjects& made);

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

    // Where the behaviour's script asset is in globalgamemanagers.assets; 0
    // for a behaviour these scripts did not make.
    int64_t ScriptLocalIdentifier(const VurdelBehaviour& behaviour) const;

private:
    VurdelBehaviour* Make(const char* className, InstanceID& script);

    std::vector<SerializedFileWriter*> m_Writers;
    MadeObjects& m_Made;
    std::vector<ScriptingClassPtr> m_Classes;
    std::vector<std::pair<InstanceID, int64_t>> m_ScriptPlaces;
};
