/*
 * Makes a lightmap settings object with its reset values, wakes it and registers it under the
 * given path ID, without handing it to any owner here.
 */
#include "Tools/Content/LevelLightmapSettings.h"

#include "Runtime/Core/GameObjects/GameObjectLimits.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

Object& AddLevelLightmapSettings(SerializedFileWriter& writer, int64_t pathID)
{
    Object* settings = Object::CreateFromType(LightmapSettings::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
    settings->Reset();
    settings->AwakeAfterLoad(kAwakeCreated);
    writer.AddObject(pathID, *settings);
    return *settings;
}
