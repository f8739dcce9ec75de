#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Scripts/Engine/RectTransform.h"
#include "Tests/Support/Scripting/World/ScriptedWorldTest.h"

// A scripted world with the engine image, the UI image and the layout test
// image loaded. The test classes record their layout calls as
// "<name>:<call>" in Calls().
void LoadLayoutTestImages();

struct TestProvider_t;
using KestuEngine::RectTransform_t;
namespace KestuEngine
{
struct Font_t;
}
namespace KestuEngine::UI
{
struct Text_t;
}

class LayoutTest : public ScriptedWorldTest
{
public:
    // A script behaviour of the class on the rect's object.
    static VurdelObject* AddBehaviour(RectTransform_t* rect, VurdelClass* klass);
    // Run after each recorded call with its entry, while set (the case's
    // tear-down clears it).
    static std::function<void(const std::string&)>& OnCall();

protected:
    LayoutTest() : ScriptedWorldTest((LoadLayoutTestImages(), kImagesLoaded))
    {
        Calls().clear();
    }
    void TearDown() override;

    static std::vector<std::string>& Calls();

    // A rect transform on a game object of its own, under the parent when given.
    RectTransform_t* MakeRect(const char* name, RectTransform_t* parent = nullptr);

    // Tests.Provider: its six sizes all -1 and priority 1 until set.
    TestProvider_t* AddProvider(RectTransform_t* rect, const char* name);
    // Tests.Group (ILayoutGroupDriver and a provider of nothing) and
    // Tests.Fitter (ILayoutSelfDriver).
    VurdelObject* AddGroup(RectTransform_t* rect, const char* name);
    VurdelObject* AddFitter(RectTransform_t* rect, const char* name);
    // A graphic of the base quad, with its canvas renderer.
    static VurdelObject* AddPlainGraphic(RectTransform_t* rect);
    // A text with its canvas renderer.
    static KestuEngine::UI::Text_t* AddText(RectTransform_t* rect);
    // A static font whose glyphs all advance 10 units (FixedAdvanceFont.h),
    // destroyed after the case's texts.
    KestuEngine::Font_t* MakeFixedFont(int32_t size);
    static void SetEnabled(VurdelObject* behaviour, bool enabled);

private:
    std::vector<InstanceID> m_Fonts;
};

struct TestProvider_t : KestuEngine::VurdelBehaviour_t
{
    int32_t label;  // index into the fixture's names
    float widthMinimum, widthPreferred, widthFlexible;
    float heightMinimum, heightPreferred, heightFlexible;
    int32_t priority;
};
