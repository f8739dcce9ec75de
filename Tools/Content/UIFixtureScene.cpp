/*
 * Builds a camera and a canvas with a panel and a label, then writes them as one level file.
 * CanvasParts makes the UI objects using the same writer and made as the rest, and gathers its
 * failures in Error, which is looked at once before anything is written.
 */
#include "Tools/Content/UIFixtureScene.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Shaders/Material.h"
#include "Tools/Content/CanvasParts.h"
#include "Tools/Content/LinkedBehaviours.h"
#include "Tools/Content/MadeObjects.h"
#include "Tools/Content/PlayerDataWriter.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// The panel in canvas units: wider and higher than its two 16-unit borders.
constexpr float kUIFixturePanelSize[2] = {300.0f, 100.0f};
// Path IDs past the level's objects (AddLevelObjects numbers them from 1).
constexpr int64_t kUIFixtureAssetPathID = 1000;
}

bool WriteUIFixtureScene(const std::string& path, std::string& error)
{
    // Has to come before the canvas parts, whose components are script classes from these images.
    LoadLinkedScriptImages();
    MadeObjects made;
    SerializedFileWriter writer;

    GameObject* cameraObject = CreateGameObjectWithComponents("Main Camera", {"Transform", "Camera"});
    made.Keep(cameraObject);
    Camera& camera = *cameraObject->QueryComponent<Camera>();
    camera.SetClearFlags(kClearFlagSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(kUIFixtureBackground[0], kUIFixtureBackground[1], kUIFixtureBackground[2], kUIFixtureBackground[3]));

    CanvasParts parts(writer, made);
    // Sizes below are in reference units: on a screen 1136 wide the scale is 1136 / 568 = 2, so
    // the 300 x 100 panel covers 600 x 200 pixels.
    GameObject& canvas = parts.OverlayCanvas("Canvas", Vector2f(kUIFixtureReference[0], kUIFixtureReference[1]));
    // The panel first, so the label draws over it.
    GameObject& panel = parts.Object("Panel", &canvas, Vector2f(kUIFixturePanelSize[0], kUIFixturePanelSize[1]));
    parts.AddImage(panel, "Panel");
    GameObject& label = parts.Object("Label", &canvas, Vector2f(240.0f, 60.0f));
    const ColorRGBAf textColor(kUIFixtureTextColor[0], kUIFixtureTextColor[1], kUIFixtureTextColor[2], kUIFixtureTextColor[3]);
    parts.AddText(label, kUIFixtureText, kUIFixtureFontSize, textColor, kTextMiddleCentre);
    if (!parts.Error().empty())
    {
        error = parts.Error();
        return false;
    }
    // The assets are numbered from 1000 and the level's objects from 1, so the two ranges stay
    // apart only while the level has fewer than 1000 objects.
    parts.WriteAssets(kUIFixtureAssetPathID);

    // Left as made, with no shader or colour: AddLevelObjects takes a material, but the panel is
    // drawn with the canvas default.
    Object& material = *made.Make(Material::GetTypeRecordStatic(), false);
    AddLevelObjects(writer, made, {cameraObject, &canvas, &panel, &label}, material);
    if (writer.WriteFile(path))
        return true;
    error = "cannot write " + path;
    return false;
}
