#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

class GameObject;
class MadeObjects;
class Object;
class SerializedFileWriter;
class Sprite;
class VurdelScript;
struct VurdelObject;
namespace KestuEngine::UI
{
struct Button_t;
struct Image_t;
struct Text_t;
}

// The UI pieces the content builder puts into a level: screen-space overlay
// canvases scaled from the game's reference screen, texts in the built-in
// font, images of the game's pictures (GameImages.h) as sprites, buttons
// whose click calls a behaviour's method through a serialized listener, and
// the event system that feeds them. Every object is made live so its
// script fields are set on the instances; the UI scripts' behaviours go
// into the one writer given (their script references into
// globalgamemanagers.assets, their types naming their scripts). Needs the
// linked script images loaded (LoadLinkedScriptImages) and the shared assets
// written by WritePlayerData (the sprites' textures are there). Main thread.

// The main screen the game is laid out for, in canvas units.
constexpr float kMainScreenReference[2] = {1136.0f, 640.0f};
// Text anchors (upper left 0 to lower right 8) the builder uses.
constexpr int32_t kTextUpperCentre = 1;
constexpr int32_t kTextMiddleLeft = 3;
constexpr int32_t kTextMiddleCentre = 4;

class CanvasParts
{
public:
    // With active false the objects are made inactive, for a caller that
    // activates its scene once every reference is set.
    CanvasParts(SerializedFileWriter& writer, MadeObjects& made, bool active = true);
    // Disposes the text generators the texts made as they woke (their
    // engine records would otherwise wait for the collector): to be
    // destroyed before made destroys the objects.
    ~CanvasParts();
    CanvasParts(const CanvasParts&) = delete;
    CanvasParts& operator=(const CanvasParts&) = delete;

    // A game object with a RectTransform of that size at that anchored
    // position (from its parent's centre), under parent (keeping its local
    // placement) or a root; drawn adds a CanvasRenderer. Kept by made.
    GameObject& Object(const char* name, GameObject* parent, const Vector2f& size, const Vector2f& at = Vector2f(0.0f, 0.0f), bool drawn = true);
    // A root canvas drawn over the screen, its scaler scaling the reference
    // resolution to the screen's width, with a graphic raycaster so its
    // buttons take pointer events; later canvases of a higher sorting order
    // draw over it.
    GameObject& OverlayCanvas(const char* name, const Vector2f& reference = Vector2f(kMainScreenReference[0], kMainScreenReference[1]),
                              int32_t sortingOrder = 0);
    // "EventSystem": the event system and the standalone input module.
    GameObject& EventSystem(const char* name = "EventSystem");

    // A text in the built-in font on the object (which has a CanvasRenderer).
    KestuEngine::UI::Text_t* AddText(GameObject& gameObject, const char* text, int32_t fontSize, const ColorRGBAf& color,
                                     int32_t anchor = kTextMiddleCentre);
    // An image of the game's picture of that name (GameImages.h), tinted,
    // nine-sliced when the picture has a border.
    KestuEngine::UI::Image_t* AddImage(GameObject& gameObject, const char* imageName, const ColorRGBAf& tint = ColorRGBAf(1, 1, 1, 1));
    // A button on the object whose click calls the target's public method
    // without arguments; the object's image (if any) shows its states.
    KestuEngine::UI::Button_t* AddButton(GameObject& gameObject, VurdelObject* target, const char* method);
    // A behaviour of the linked script class on the object, as the pieces
    // above add theirs; its managed instance, or null (error set) when the
    // class is not linked.
    VurdelObject* AddScript(GameObject& gameObject, ScriptingClassPtr klass);
    // The instance of the object's first behaviour of the class (or one
    // derived from it); null when it has none.
    static VurdelObject* ScriptOf(GameObject& gameObject, ScriptingClassPtr klass);
    template <class T>
    T* Add(GameObject& gameObject, ScriptingClassPtr klass)
    {
        return static_cast<T*>(AddScript(gameObject, klass));
    }

    // The sprites the images use, into the writer from firstPathID (past
    // the level's objects); answers the next free path ID.
    int64_t WriteAssets(int64_t firstPathID);

    // The first thing that went wrong (a class not linked, a picture the
    // game lacks); empty when all went well.
    const std::string& Error() const { return m_Error; }

private:
    VurdelObject* FontWrapper();
    Sprite* SpriteOf(const char* imageName, int32_t& border);

    SerializedFileWriter& m_Writer;
    MadeObjects& m_Made;
    bool m_Active;
    std::vector<KestuEngine::UI::Text_t*> m_Texts;
    VurdelObject* m_Font = nullptr;
    struct MadeSprite
    {
        std::string name;
        Sprite* sprite;
        int32_t border;
    };
    std::vector<MadeSprite> m_Sprites;
    std::string m_Error;
};
