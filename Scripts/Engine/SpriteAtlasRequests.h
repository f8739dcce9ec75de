#pragma once
#include "Scripts/Engine/EngineObject.h"

// SpriteAtlasManager: the scripts' end of the engine's atlas requests. The
// engine calls RequestAtlas by name for each tag sprites wait for; listeners
// answer by calling the registration action with the atlas.
namespace KestuEngine
{
struct SpriteAtlas_t : Object_t
{
};
struct SpriteAtlasManager_t : VurdelObject
{
    struct Statics
    {
        VurdelObject* atlasRequested;    // AtlasRequestCallback, or null
        VurdelObject* s_RegisterAction;  // Action<SpriteAtlas> of Register, made on first request
    };
};

void SpriteAtlasManager_add_atlasRequested(VurdelObject* value);
void SpriteAtlasManager_remove_atlasRequested(VurdelObject* value);
// False when nobody listens; else every listener hears (tag, the one
// registration action) and the answer is true.
bool SpriteAtlasManager_RequestAtlas(VurdelString* tag);
void SpriteAtlasManager_Register(SpriteAtlas_t* spriteAtlas);
}
