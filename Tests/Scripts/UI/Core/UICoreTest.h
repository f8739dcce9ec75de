#pragma once
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Tests/Support/Scripting/World/ScriptedWorldTest.h"

// A scripted world with the engine image and the UI image loaded.
void LoadUIImages();

class UICoreTest : public ScriptedWorldTest
{
protected:
    UICoreTest() : ScriptedWorldTest((LoadUIImages(), kImagesLoaded)) {}
    void TearDown() override;

    // A plain managed object to stand for an item.
    static VurdelObject* NewItem();
    // The UI image's class of the full name ("KestuEngine.UI.Collections.IndexedCollection`1").
    static VurdelClass* UIClass(const char* nameSpace, const char* name);

    // A game object with a rect transform, under the parent when given;
    // destroyed after the case.
    GameObject& MakeUIObject(const char* name, GameObject* parent);
    // The graphics' shared work mesh outlives every graphic; the cases that
    // rebuild graphics let it go with their world.
    static void DestroySharedWorkMesh();
};
