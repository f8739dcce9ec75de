/*
 * Matches sprites to atlases through two tables keyed by tag, one of registered atlases and one of
 * sprites still waiting. A failed lookup puts the sprite in the waiting table and its new tags on
 * the pending list; the next player-loop update asks the scripts for them, and Register binds the
 * waiting sprites through Sprite::SetAtlas. The tables hold instance IDs, not pointers, so objects
 * may disappear in between and each ID is resolved again before use. Work found during a lookup is
 * only flagged there and carried out in Update.
 */
#include "Runtime/Graphics/Sprites/SpriteAtlasManager.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Utilities/RuntimeStatic.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Sprites/SpriteAtlas.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

namespace
{
// The tables' reserved keys: empty and erased buckets.
const char* const kDeletedTag = "~";

RuntimeStatic<SpriteAtlasManager> s_Manager("", "", kMemSpriteAtlas, true, 0, 16);

// The player loop takes a plain function, so this one forwards to the instance, which may not
// exist.
void UpdateSpriteAtlasManager()
{
    if (SpriteAtlasManager* manager = s_Manager.Get())
        manager->Update();
}

// Bytes compared as unsigned over the common length, then the shorter first.
bool TagLess(const core::string& a, const core::string& b)
{
    // Gives "ab" before "abc" before "b", whatever the signedness of char.
    const size_t common = std::min(a.size(), b.size());
    const int order = std::memcmp(a.data(), b.data(), common);
    return order != 0 ? order < 0 : a.size() < b.size();
}

// Ascending order matters beyond removing repeats: FindAtlasForSprite takes the first element as
// the lowest instance ID.
void SortUnique(dynamic_array<InstanceID>& ids)
{
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

// An exception is kept apart from a plain refusal because AskScripts has already logged it, and
// RequestAtlas then adds no warning of its own.
enum class RequestAnswer
{
    kTaken,
    kNotTaken,
    kRaised,
};

// The managed request for one tag: true when a listener took it.
RequestAnswer AskScripts(const core::string& tag)
{
    ScriptingMethodPtr method = GetCoreModuleScriptingClasses().spriteAtlasManager_RequestAtlas;
    if (method == nullptr)
        return RequestAnswer::kNotTaken;
    ScriptMethodCall call;
    call.InitStatic(method);
    call.AddString(tag.c_str());
    ScriptingExceptionPtr exception = nullptr;
    const bool taken = call.InvokeReturningBool(&exception);
    // Tested before the returned bool, which is ignored once an exception was raised.
    if (exception != nullptr)
    {
        LogScriptingException(exception, 0, "Sprite Atlas : Exception triggering SpriteAtlasManager.atlasRequested callback.");
        return RequestAnswer::kRaised;
    }
    return taken ? RequestAnswer::kTaken : RequestAnswer::kNotTaken;
}
} // namespace

SpriteAtlasManager* GetSpriteAtlasManagerPtr() { return s_Manager.Get(); }

bool IsUsableAtlasTag(const core::string& tag, const char* objectName)
{
    if (!tag.empty() && tag != kDeletedTag)
        return true;
    WarningString(FormatString("%s carries the atlas tag \"%s\", which cannot be used as a tag; it is not entered", objectName, tag.c_str()).c_str());
    return false;
}

SpriteAtlasManager::SpriteAtlasManager()
    : m_Atlases(core::string(), core::string(kDeletedTag), kMemSpriteAtlas), m_Waiting(core::string(), core::string(kDeletedTag), kMemSpriteAtlas),
      m_PendingTags(kMemSpriteAtlas)
{
    GetPlayerLoopCallbacks()[kPlayerLoopSpriteAtlasUpdate] = &UpdateSpriteAtlasManager;
}

SpriteAtlasManager::~SpriteAtlasManager()
{
    // The callback is cleared only while it is still this manager's, so that a replacement
    // installed by others survives.
    if (GetPlayerLoopCallbacks()[kPlayerLoopSpriteAtlasUpdate] == &UpdateSpriteAtlasManager)
        GetPlayerLoopCallbacks()[kPlayerLoopSpriteAtlasUpdate] = nullptr;
}

const dynamic_array<InstanceID>* SpriteAtlasManager::FindAtlases(const core::string& tag) const
{
    if (!IsUsableAtlasTag(tag, "A query"))
        return nullptr;
    const auto found = m_Atlases.find(tag);
    // The pointer leads into the table itself, so use it before the table changes again.
    return found != m_Atlases.end() ? &found->second : nullptr;
}

const dynamic_array<InstanceID>* SpriteAtlasManager::FindWaitingSprites(const core::string& tag) const
{
    if (!IsUsableAtlasTag(tag, "A query"))
        return nullptr;
    const auto found = m_Waiting.find(tag);
    return found != m_Waiting.end() ? &found->second : nullptr;
}

void SpriteAtlasManager::Update()
{
    // FindAtlasForSprite sets this flag instead of erasing, because it is walking the same ID list
    // when it meets a dead atlas.
    if (m_PrunePending)
    {
        for (auto it = m_Atlases.begin(); it != m_Atlases.end(); ++it)
        {
            dynamic_array<InstanceID>& ids = it->second;
            ids.erase(std::remove_if(ids.begin(), ids.end(), [](InstanceID id) { return PPtr<SpriteAtlas>(id).Get() == nullptr; }), ids.end());
            // An emptied tag loses its entry, so FindAtlases answers null for it rather than an
            // empty list.
            if (ids.empty())
                m_Atlases.erase(it);
        }
        m_PrunePending = false;
    }
    if (m_RequestsPending)
        RequestAtlas();
}

void SpriteAtlasManager::RequestAtlas()
{
    if (m_PendingTags.empty())
        return;
    // Sorting puts equal tags side by side for unique and gives the scripts the requests in an
    // order independent of which sprite waited first.
    std::sort(m_PendingTags.begin(), m_PendingTags.end(), &TagLess);
    m_PendingTags.erase(std::unique(m_PendingTags.begin(), m_PendingTags.end()), m_PendingTags.end());
    bool allTaken = true;
    for (const core::string& tag : m_PendingTags)
    {
        const RequestAnswer answer = AskScripts(tag);
        if (answer == RequestAnswer::kTaken)
            continue;
        if (answer == RequestAnswer::kNotTaken)
            WarningString(FormatString("SpriteAtlasManager.atlasRequested wasn't listened to while %s requested.", tag.c_str()).c_str());
        allTaken = false;
        break;
    }
    // All or nothing: if the second of three tags is refused, the first, though taken, is asked
    // for again in the next pass.
    if (allTaken)
        m_PendingTags.clear();
    // Cleared even after a refusal, so that Update does not repeat the request and its warning
    // every frame. The kept tags are asked for again when WaitForTags meets a tag without a
    // waiting entry, or on a direct call.
    m_RequestsPending = false;
}

SpriteAtlas* SpriteAtlasManager::FindAtlasForSprite(InstanceID spriteID)
{
    const Sprite* sprite = PPtr<Sprite>(spriteID).Get();
    if (sprite == nullptr)
        return nullptr;
    dynamic_array<InstanceID> candidates(kMemTempAlloc);
    for (const core::string& tag : sprite->m_AtlasTags)
    {
        if (!IsUsableAtlasTag(tag, sprite->GetName()))
            continue;
        const auto found = m_Atlases.find(tag);
        if (found == m_Atlases.end())
            continue;
        for (InstanceID id : found->second)
        {
            if (PPtr<SpriteAtlas>(id).Get() != nullptr)
                candidates.push_back(id);
            else
                m_PrunePending = true;
        }
    }
    // An atlas listed under several of the sprite's tags must count once, or it would trigger the
    // warning about multiple matches.
    SortUnique(candidates);
    if (candidates.empty())
    {
        // Reached only when none of the tags gave a live atlas; one match is enough to keep the
        // sprite out of the waiting table.
        WaitForTags(*sprite);
        return nullptr;
    }
    if (candidates.size() > 1)
    {
        core::string tags;
        for (InstanceID id : candidates)
        {
            tags += PPtr<SpriteAtlas>(id).Get()->GetTag();
            tags += ",";
        }
        WarningString(FormatString("Sprite %s matches more than one atlases (%s). Default to first atlas.", sprite->GetName(), tags.c_str()).c_str());
    }
    return PPtr<SpriteAtlas>(candidates[0]).Get();
}

void SpriteAtlasManager::WaitForTags(const Sprite& sprite)
{
    for (const core::string& tag : sprite.m_AtlasTags)
    {
        // The lookup before warned of a reserved tag.
        if (tag.empty() || tag == kDeletedTag)
            continue;
        auto found = m_Waiting.find(tag);
        if (found != m_Waiting.end())
        {
            // The tag was put on the pending list when its entry was created, so a further sprite
            // only joins the list and causes no new request.
            found->second.push_back(sprite.GetInstanceID());
            continue;
        }
        dynamic_array<InstanceID> ids(kMemDynamicArray);
        ids.push_back(sprite.GetInstanceID());
        m_Waiting[tag] = ids;
        // After a refused pass the tag may still be pending although its waiting entry is gone,
        // hence the search before adding it.
        if (std::find(m_PendingTags.begin(), m_PendingTags.end(), tag) == m_PendingTags.end())
            m_PendingTags.push_back(tag);
        m_RequestsPending = true;
    }
}

void SpriteAtlasManager::Register(InstanceID atlasID)
{
    const SpriteAtlas* atlas = PPtr<SpriteAtlas>(atlasID).Get();
    if (atlas == nullptr || !IsUsableAtlasTag(atlas->GetTag(), atlas->GetName()))
        return;
    const core::string& tag = atlas->GetTag();
    dynamic_array<InstanceID>& ids = m_Atlases[tag];
    // The atlas is entered before any sprite is bound, so lookups made during the binding can
    // already find it. Registering it twice leaves one ID.
    ids.push_back(atlasID);
    SortUnique(ids);
    const auto waiting = m_Waiting.find(tag);
    if (waiting == m_Waiting.end())
        return;
    // Binding may make sprites wait again under other tags: work on a copy.
    const dynamic_array<InstanceID> sprites(waiting->second);
    // Erased before the loop, so that a sprite queued again under this tag gets a fresh entry that
    // survives.
    m_Waiting.erase(tag);
    for (InstanceID id : sprites)
    {
        // Destroyed sprites are not taken out of the waiting lists, so their IDs can turn up here
        // and resolve to null. A sprite waiting under two tags stays listed under the other one,
        // and a later registration there binds it anew.
        if (Sprite* sprite = PPtr<Sprite>(id).Get())
            sprite->SetAtlas(atlasID);
    }
}
