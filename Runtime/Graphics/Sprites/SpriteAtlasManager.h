#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/StringHashMap.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Core/Strings/String.h"

class Sprite;
class SpriteAtlas;

// Binds sprites to sprite atlases at run time by their tags. Atlases become
// known when scripts register them; a sprite that finds no atlas for its
// tags waits under each of them, and the next per-frame update asks the
// scripts (KestuEngine.U2D.SpriteAtlasManager.RequestAtlas) for the tags
// nobody asked for yet. Registering an atlas binds every sprite waiting for
// its tag. The empty tag and "~" are the tables' reserved keys and are never
// entered. One instance, from runtime initialisation to clean-up. Main thread.
class SpriteAtlasManager
{
public:
    SpriteAtlasManager();
    virtual ~SpriteAtlasManager();
    SpriteAtlasManager(const SpriteAtlasManager&) = delete;
    SpriteAtlasManager& operator=(const SpriteAtlasManager&) = delete;

    // Removes atlases that went when a lookup found one, then asks for the
    // pending tags.
    void Update();
    // The registered atlas of the sprite's tags with the lowest instance ID
    // (warning when several match), or null: the sprite then waits.
    SpriteAtlas* FindAtlasForSprite(InstanceID sprite);
    void Register(InstanceID atlas);
    // Asks the scripts for the pending tags in order; a tag not taken (or an
    // exception) ends the pass and keeps them all pending.
    void RequestAtlas();

    const dynamic_array<core::string>& GetPendingTags() const { return m_PendingTags; }
    bool AreRequestsPending() const { return m_RequestsPending; }
    bool IsPrunePending() const { return m_PrunePending; }
    // Null for a tag without an entry.
    const dynamic_array<InstanceID>* FindAtlases(const core::string& tag) const;
    const dynamic_array<InstanceID>* FindWaitingSprites(const core::string& tag) const;

private:
    using IDTable = StringHashMap<dynamic_array<InstanceID>>;
    void WaitForTags(const Sprite& sprite);

    IDTable m_Atlases;
    IDTable m_Waiting;
    dynamic_array<core::string> m_PendingTags;
    bool m_RequestsPending = false;
    bool m_PrunePending = false;
};

// Null outside runtime initialisation and clean-up.
SpriteAtlasManager* GetSpriteAtlasManagerPtr();

// Whether a tag may key the manager's tables; warns naming the object when not.
bool IsUsableAtlasTag(const core::string& tag, const char* objectName);
