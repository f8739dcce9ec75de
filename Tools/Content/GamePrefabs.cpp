#include "Tools/Content/GamePrefabs.h"

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

int64_t AddHierarchy(SerializedFileWriter& writer, GameObject& root, int64_t& pathID)
{
    const int64_t rootID = pathID;
    writer.AddObject(pathID++, root);
    for (int i = 0; i < root.GetComponentCount(); ++i)
        writer.AddObject(pathID++, *root.GetComponentAtIndex(i));
    if (const Transform* transform = root.QueryComponent<Transform>())
    {
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            AddHierarchy(writer, transform->GetChild(i).GetGameObject(), pathID);
    }
    return rootID;
}
