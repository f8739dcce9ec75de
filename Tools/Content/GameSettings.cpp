/*
 * Sets chosen fields on the managers passed in and leaves their other fields as they were. The
 * functions share no state; a GamePresentation carries the choices that differ from build to
 * build. The bloom shader is the one setting that also needs the file writer, because it refers to
 * an object in another file.
 */
#include "Tools/Content/GameSettings.h"

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Core/GameObjects/GameObjectLimits.h"
#include "Runtime/Core/GameObjects/TagManager.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/Shader.h"
#include "Tools/Content/BuiltinExtraWriter.h"
#include "Tools/Content/GameLiteralTable.h"
#include "Tools/Content/MadeObjects.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

std::vector<std::string> GameScenePaths() { return {kMenuScenePath, kGameScenePath}; }

void ApplyGameTags(TagManager& tags)
{
    // Moves on only when a tag is registered, so user tags are numbered without gaps: if the
    // second of three literals is already known, the other two get kFirstUserTag and kFirstUserTag
    // + 1.
    uint32_t value = kFirstUserTag;
    for (const std::string& text : GameLiteralTexts(LiteralKind::kTag))
    {
        const core::string name(text.c_str());
        if (tags.StringToTag(name) == -1)
            tags.RegisterTag(value++, name);
    }
}

void ApplyGameBuildSettings(BuildSettings& settings, const std::vector<std::string>& extraScenes, const GamePresentation& presentation)
{
    // A scene's place in the list is its build index, so old entries must go first: menu 0, game
    // 1, extra scenes from 2.
    settings.scenes.clear();
    for (const std::string& scene : GameScenePaths())
        settings.scenes.push_back(core::string(scene.c_str()));
    for (const std::string& scene : extraScenes)
        settings.scenes.push_back(core::string(scene.c_str()));
    settings.usesOnMouseEvents = false;
    settings.isDebugBuild = presentation.developmentBuild;
}

void ApplyGamePlayerSettings(PlayerSettings& settings, const GamePresentation& presentation)
{
    settings.splashScreenSettings.m_ShowKestuSplashScreen = presentation.splashScreen;
}

void ApplyGameQualitySettings(QualitySettings& settings, const GamePresentation& presentation)
{
    if (presentation.multisampled)
        return;
    for (QualitySetting& level : settings.m_QualitySettings)
        level.antiAliasing = 0;
}

void IncludeBloomShader(GraphicsSettings& settings, SerializedFileWriter& writer, MadeObjects& made)
{
    Object* shader = made.Make(Shader::GetTypeRecordStatic(), false);
    // The shader object is never filled in. Its instance ID merely gives the writer something to
    // turn into a file and local identifier.
    writer.MapReference(shader->GetInstanceID(), writer.AddExternalReference(kBuiltinExtraResourcesPath), kBloomShaderExtraFileID);
    settings.m_AlwaysIncludedShaders.push_back(PPtr<Shader>(shader->GetInstanceID()));
}
