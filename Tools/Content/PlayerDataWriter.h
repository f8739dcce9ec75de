#pragma once
#include "Runtime/Core/Math/Color.h"
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"
#include "Tools/Content/GameSettings.h"
#include "Tools/Content/MenuScene.h"

class GameObject;
class MadeObjects;
class Object;
class PhysicMaterial;
class SerializedFileWriter;
class VurdelScript;

// Writes the player's data folder: globalgamemanagers with the global
// managers start-up loads, globalgamemanagers.assets with its preload data,
// level0 with the game's menu, and Managed/global-metadata.dat for the
// declarations linked into this program (the player must link the same).
// Needs the object model started; main thread. Each answers false with the
// reason in error.

// The manager slots written by default: each one whose class this build can make.
std::vector<int> DefaultGlobalManagerSlots();

// The translated script classes linked into this program (derived from the
// engine's VurdelBehaviour or ScriptableObject), in image and name order;
// none while the scripting runtime has not started.
std::vector<ScriptingClassPtr> LinkedScriptClasses();

// Script assets live in globalgamemanagers.assets from this local
// identifier on, in the order given; the scripting manager lists them.
constexpr int64_t kFirstScriptLocalIdentifier = 3;

// The script images, class tables and script transfer tables as the player
// sets them up when it reads its scripting manager, so behaviours' script
// fields are written as the player reads them. WritePlayerData prepares
// them for itself; a level written after it prepares them again.
void PrepareScriptFieldTransfers();

// Each manager at local identifier slot + 1; the game's settings
// (GameSettings.h): the build settings list the menu (level0) and the game
// (level1), then the extra scenes' paths (level2 on), the tag manager the
// game's tags, the graphics settings always include the bloom shader; the
// scripting manager the script assets, the quality settings their six
// default levels with "Ultra" current (without anti-aliasing unless the
// presentation keeps it), the script mapper every shader of the
// built-in and the extra built-in resources by name.
bool WriteGlobalManagers(const std::string& path, const std::vector<int>& slots, std::string& error,
                         const std::vector<VurdelScript*>& scripts = {}, const std::vector<std::string>& extraScenes = {},
                         const GamePresentation& presentation = {});
// The preload data, a text asset and the script assets.
bool WriteGlobalManagerAssets(const std::string& path, std::string& error, const std::vector<VurdelScript*>& scripts = {});
// A placeholder first level without scripts, for the engine's own checks
// (kestu-content --first-level placeholder puts it in place of the menu):
// "World" with the children "Player" and "Spawner", "Score", the
// "Main Camera" and the "Directional Light".
// With the audio components of AddAudioComponents.
// The player carries a kinematic body with a trigger sphere, the spawner a
// static trigger box (at kSpawnerAreaX) with its own physic material.
// The player, the spawner and the score draw the built-in icosphere, cube
// and pyramid (AddMeshComponents). The scene's render settings follow its
// objects, with their defaults; the level's lightmap settings hold no
// lightmaps (AddLevelLightmapSettings).
bool WriteFirstScene(const std::string& path, std::string& error);
// A level's objects into the writer from path ID 1: each game object and its
// components, then the material, the scene's render settings (with no spot
// cookie: the player gives them the built-in one) and its lightmap settings,
// the settings made and kept in made.
// With flatAmbient, the render settings light the level with that flat
// ambient colour instead of their default.
void AddLevelObjects(SerializedFileWriter& writer, MadeObjects& made, const std::vector<GameObject*>& objects, Object& material,
                     const ColorRGBAf* flatAmbient = nullptr, int64_t firstPathID = 1);
// The first scene's physics: the mover's body and sphere, the area's box.
void AddPhysicsComponents(GameObject& mover, GameObject& area, PhysicMaterial& material);
// A mesh filter naming the mesh (an instance ID the writer maps into the
// built-in resources) and a mesh renderer with one empty material slot.
void AddMeshComponents(GameObject& gameObject, InstanceID mesh);
// Where the spawner's trigger box stands, along X from the world's origin.
constexpr float kSpawnerAreaX = 4.0f;
// The first scene's sound: the listener goes with the player; the world
// plays the music clip (an instance ID the writer maps into the shared
// assets) as a 2D loop from the start at kMusicVolume; the spawner's source,
// without clip, is for the sound script's one-shots.
void AddAudioComponents(GameObject& ear, GameObject& music, GameObject& effects, InstanceID musicClip);
constexpr const char* kSceneMusicClipName = "MenuMusic";
constexpr float kMusicVolume = 0.5f;

// The game's audio clips (GameSounds.h), animation clips
// (GameAnimationClips.h), animator controllers (GameAnimatorControllers.h),
// meshes, materials and images (GameAssets.h) into the assets file at path,
// the sound banks into the resource beside it (path + ".resS", named
// relative to the data folder).
bool WriteSharedAssets(const std::string& path, std::string& error);
bool WriteScriptingMetadata(const std::string& managedFolder, std::string& error);
// The game's play scene at levelPath and its prefabs (GameScene.h), with a
// scripting manager of its own in place while they are made.
bool WriteGameSceneWithScripts(const std::string& levelPath, const std::string& prefabsPath, std::string& error);
// InspectGameScene (GameScene.h) the same way.
bool InspectGameSceneWithScripts(const std::function<void(const std::vector<GameObject*>& sceneRoots)>& inspect, std::string& error);
// WriteBuiltinResources with the built-in GUI skin, whose script instance
// needs the same scripting manager.
bool WriteBuiltinResourcesWithScripts(const std::string& path, std::string& error);
// The game's menu scene at levelPath (MenuScene.h), the same way.
bool WriteMenuSceneWithScripts(const std::string& levelPath, std::string& error, const MenuSceneAdditions& additions = {});

// All of the above under dataFolder (made when missing), with a script asset
// for every linked script class, the built-in resources (MeshWriter.h) and
// the extra built-in resources (BuiltinExtraWriter.h). The extra scenes are
// listed in the build settings only: their files are the caller's.
bool WritePlayerData(const std::string& dataFolder, std::string& error, const std::vector<std::string>& extraScenes = {},
                     const GamePresentation& presentation = {});
// The bundle's "Info.plist": the supported orientations and the status bar.
bool WriteInfoPropertyList(const std::string& path, std::string& error);
