#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Tools/Content/GameImages.h"
#include "Tools/Content/GameSounds.h"

class Texture2D;

class AudioClip;
class MadeObjects;
class SerializedFileWriter;

// The game's shared assets in the shared assets file, each kind from a
// local identifier of its own in its table's order, so scenes and prefabs
// name them before the file is written. Needs the object model started;
// main thread.

// The levels of the game: one music loop, level effect, size and template each.
constexpr int kGameLevelCount = 3;

enum class GameAssetKind
{
    kMesh,       // GameMeshNames()
    kMaterial,   // GameMaterials()
    kTexture,    // MakeGameImages()
    kEffect,     // MakeGameEffects(), the sound player's clips
    kMusic,      // MakeGameMusic(kGameLevelCount)
};

constexpr int64_t kFirstGameMeshLocalIdentifier = 1000;
constexpr int64_t kFirstGameMaterialLocalIdentifier = 1100;
constexpr int64_t kFirstGameImageLocalIdentifier = 1200;
constexpr int64_t kFirstGameEffectLocalIdentifier = 1300;
constexpr int64_t kFirstGameMusicLocalIdentifier = 1400;

// A material of the game: one of the extra built-in shaders with a colour
// ("_Color") and an optional image of MakeGameImages() ("_MainTex").
struct GameMaterial
{
    const char* name;
    int64_t shaderExtraFileID;
    ColorRGBAf color;
    const char* image;  // nullptr for none
};
const std::vector<GameMaterial>& GameMaterials();

// Where the named asset of that kind is in the shared assets file; 0 for a
// name the kind lacks.
int64_t GameAssetLocalIdentifier(GameAssetKind kind, const std::string& name);

// The sound as a clip at pathID, its bank appended to the resource file at
// resourcePath, which the clip names as resourceName. Null with the reason
// in error.
AudioClip* AddSoundClip(SerializedFileWriter& writer, MadeObjects& made, const GameSound& sound, int64_t pathID, const std::string& resourcePath,
                        const std::string& resourceName, std::string& error);
// The effects and the music loops as clips, their banks appended as above:
// before the writer's own resource data starts. False with the reason in error.
bool AddGameClips(SerializedFileWriter& writer, MadeObjects& made, const std::string& resourcePath, const std::string& resourceName,
                  std::string& error);
// The meshes, the images as textures kept in the file, and the materials.
void AddGameMeshesMaterialsAndImages(SerializedFileWriter& writer, MadeObjects& made);

// The image as a texture kept in the file: clamped, bilinear, without mips,
// not readable. The caller owns it.
Texture2D* CreateImageTexture(const GameImage& image);
