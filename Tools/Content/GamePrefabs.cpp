/*
 * Numbers and writes object trees, and wakes them beforehand. AddHierarchy walks a tree and gives
 * its objects consecutive identifiers through one shared counter, while script behaviours get a
 * type entry that names their script. ActivateHierarchies is to be run first when the written
 * state should be that of woken objects.
 */
#include "Tools/Content/GamePrefabs.h"

#include <algorithm>

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Tools/Content/GameScripts.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// Answers -1, meaning no type of its own, when no scripts are given, for objects that are not
// behaviours, and for behaviours without a known script.
int32_t TypeOfScript(SerializedFileWriter& writer, Object& object, const GameScripts* scripts)
{
    if (scripts == nullptr || !object.IsDerivedFrom(&NativeType::VurdelBehaviour))
        return -1;
    const int64_t script = scripts->ScriptLocalIdentifier(static_cast<VurdelBehaviour&>(object));
    if (script == 0)
        return -1;
    const int32_t index = writer.AddScriptReference(writer.AddExternalReference(kGlobalManagerAssetsFileName), script);
    return writer.AddTypeOf(object, static_cast<int16_t>(index));
}

void Place(SerializedFileWriter& writer, Object& object, int64_t& pathID, std::vector<std::pair<InstanceID, int64_t>>* placed,
           const GameScripts* scripts)
{
    // Recorded before the counter moves on, so the pair holds the identifier the object is written
    // under.
    if (placed != nullptr)
        placed->emplace_back(object.GetInstanceID(), pathID);
    writer.AddObject(pathID++, object, TypeOfScript(writer, object, scripts));
}
}

// A root with two components and a child with one, started at 1, takes 1 to 3 for the root and 4
// and 5 for the child; pathID ends at 6.
int64_t AddHierarchy(SerializedFileWriter& writer, GameObject& root, int64_t& pathID, std::vector<std::pair<InstanceID, int64_t>>* placed,
                     const GameScripts* scripts)
{
    const int64_t rootID = pathID;
    Place(writer, root, pathID, placed, scripts);
    for (int i = 0; i < root.GetComponentCount(); ++i)
        Place(writer, *root.GetComponentAtIndex(i), pathID, placed, scripts);
    if (const Transform* transform = root.QueryComponent<Transform>())
    {
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            AddHierarchy(writer, transform->GetChild(i).GetGameObject(), pathID, placed, scripts);
    }
    return rootID;
}

void ActivateHierarchies(const std::vector<GameObject*>& roots, const std::vector<InstanceID>& hidden)
{
    std::vector<GameObject*> all(roots.begin(), roots.end());
    // The list grows while it is walked, so the loop goes by index: push_back can invalidate
    // iterators and references into it.
    for (size_t i = 0; i < all.size(); ++i)
    {
        all[i]->Activate();
        const Transform& transform = *all[i]->QueryComponent<Transform>();
        for (int child = 0; child < transform.GetChildrenCount(); ++child)
            all.push_back(&transform.GetChild(child).GetGameObject());
    }
    for (GameObject* gameObject : all)
        if (std::find(hidden.begin(), hidden.end(), gameObject->GetInstanceID()) != hidden.end())
            gameObject->SetActive(false);
}
