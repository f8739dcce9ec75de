/*
 * Builds a three-level chain of live UI objects, attaches script behaviours to them, sets two
 * script fields by name and writes everything to one level file. Objects and scripts are collected
 * in two lists as they are made; the first list gives the order of writing, and both are destroyed
 * at the end whether or not the write succeeded.
 */
#include "Tools/Content/CanvasFixtureScene.h"

#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Behaviours/VurdelScript.h"
#include "Runtime/UI/Canvas.h"
#include "Tools/Content/LinkedBehaviours.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
constexpr const char* kUIImage = "KestuEngine.UI.dll";

// Finds the field through the instance's class and stores the value at the field's offset inside
// the instance. T must match the field's own type, since nothing compares them and a wider T would
// spill into the bytes after it. False when there is no instance or no field of that name.
template <class T>
bool SetScriptField(VurdelBehaviour& behaviour, const char* name, T value)
{
    VurdelObject* instance = behaviour.GetInstance();
    VurdelField* field = instance != nullptr ? vurdel_class_get_field_from_name(vurdel_object_get_class(instance), name) : nullptr;
    if (field == nullptr)
        return false;
    *reinterpret_cast<T*>(reinterpret_cast<char*>(instance) + vurdel_field_get_offset(field)) = value;
    return true;
}

GameObject* MakeUIObject(const char* name, GameObject* parent, std::vector<GameObject*>& made)
{
    GameObject* gameObject = CreateGameObject(name, true, 0, {"RectTransform"});
    RectTransform& rect = *gameObject->QueryComponent<RectTransform>();
    if (parent != nullptr)
        rect.SetParent(parent->QueryComponent<RectTransform>(), kKeepLocal);
    rect.SetSizeDelta(Vector2f(200, 100));
    made.push_back(gameObject);
    return gameObject;
}
}

bool WriteCanvasFixtureScene(const std::string& path, std::string& error)
{
    LoadLinkedScriptImages();
    SerializedFileWriter writer;
    std::vector<VurdelScript*> scripts;
    std::vector<GameObject*> made;
    GameObject* root = MakeUIObject("Canvas", nullptr, made);
    static_cast<UI::Canvas*>(AddComponent(*root, UI::Canvas::GetTypeRecordStatic()))->SetRenderMode(UI::kRenderModeScreenOverlay);
    GameObject* panel = MakeUIObject("Panel", root, made);
    GameObject* masked = MakeUIObject("Masked", panel, made);
    AddComponentByName(*masked, "CanvasRenderer", nullptr);

    auto addUI = [&](GameObject& gameObject, const char* className) {
        return AddLinkedBehaviour(gameObject, kUIImage, "KestuEngine.UI", className, writer, scripts);
    };
    VurdelBehaviour* rectMask = addUI(*panel, "RectMask2D");
    VurdelBehaviour* layout = addUI(*panel, "LayoutElement");
    VurdelBehaviour* mask = addUI(*masked, "Mask");
    VurdelBehaviour* outline = addUI(*masked, "Outline");
    // The null tests come first, so layout and mask are dereferenced only when all four behaviours
    // exist. A field that is not found ends in the same error as a class that is not linked.
    bool written = rectMask != nullptr && layout != nullptr && mask != nullptr && outline != nullptr &&
                   SetScriptField<float>(*layout, "m_WidthPreferred", 120.0f) && SetScriptField<bool>(*mask, "m_DrawMaskGraphic", false);
    if (!written)
        error = "the UI components of the canvas level are not linked";
    else
    {
        // Path IDs run on from 1, each object followed by its components. If the root holds just
        // its RectTransform and Canvas, these three take 1 to 3 and Panel starts at 4.
        int64_t pathID = 1;
        for (GameObject* gameObject : made)
        {
            writer.AddObject(pathID++, *gameObject);
            for (int i = 0; i < gameObject->GetComponentCount(); ++i)
                writer.AddObject(pathID++, *gameObject->GetComponentAtIndex(i));
        }
        written = writer.WriteFile(path);
        if (!written)
            error = "cannot write " + path;
    }
    // Reverse order of making takes Masked, Panel, then Canvas, so no parent goes before its
    // child. The scripts follow once the behaviours that use them are gone.
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        DestroyObjectChecked(*it);
    for (VurdelScript* script : scripts)
        DestroyObjectChecked(script);
    return written;
}
