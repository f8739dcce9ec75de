#pragma once
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Scripts/UI/Events/EventRecord.h"
#include "Scripts/UI/Events/RaycasterBase.h"
#include "Tests/Support/Scripting/World/ScriptedWorldTest.h"

struct TestReceiver_t;

// A scripted world with the engine image, the UI image and the event tests'
// own image loaded.
void LoadUIEventImages();

class UIEventsTest : public ScriptedWorldTest
{
protected:
    UIEventsTest() : ScriptedWorldTest((LoadUIEventImages(), kImagesLoaded)) {}

    // A new script component of the class on the object: its managed instance.
    VurdelObject* AddScriptComponent(GameObject& gameObject, VurdelClass* klass);

    // A receiver of the test image's class (TestReceivers.h) on the object.
    TestReceiver_t* AddReceiver(GameObject& gameObject, const char* className = "AllReceiver");
    void TearDown() override;

    // Tests.StubRaycaster : RaycasterBase on a new game object, with the
    // priorities it reports. enabled false adds it disabled.
    KestuEngine::EventSystems::RaycasterBase_t* AddRaycaster(const char* name, int32_t sortPriority = 0, int32_t renderPriority = 0,
                                                             bool enabled = true);
    // A raycaster that hits the target, at the depth, while the pointer is
    // inside the area (screen pixels).
    KestuEngine::EventSystems::RaycasterBase_t* AddHitArea(KestuEngine::GameObject_t* target, KestuEngine::Rect_t area, int32_t depth = 0);

public:
    static VurdelClass* StubRaycasterClass();
    // Tests.PlainRecord : EventRecord, with nothing of its own.
    static VurdelClass* PlainRecordClass();
    // Tests.PlainGraphic : Graphic, the base quad.
    static VurdelClass* PlainGraphicClass();
    // The managed object of a native game object.
    static KestuEngine::GameObject_t* Managed(GameObject& gameObject);
};
