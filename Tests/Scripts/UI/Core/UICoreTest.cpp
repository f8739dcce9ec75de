/*
 * Sets up the scripted world that the UI core tests share and the helpers that make managed items,
 * look up UI classes and build objects with rect transforms. The script images are loaded once per
 * process, while objects belong to a single case and go with its teardown.
 */
#include "Tests/Scripts/UI/Core/UICoreTest.h"

#include <cstdio>
#include <cstdlib>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Scripting/Behaviours/Coroutine.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Core/Graphic.h"
#include "Scripts/UI/Core/UIImage.h"
#include "Tests/Support/Scripting/LoadTestScriptImages.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

void LoadUIImages()
{
    // Each fixture's constructor calls this function, but the static initialiser does the loading
    // only on the first call. The internal calls are registered before the images are loaded.
    static const bool loaded = [] {
        RegisterInternalCallList();
        LoadTestScriptImages({OpenEngineScriptImage(), OpenLinkedScriptImage(KestuEngine::UI::kUIImageName)});
        return true;
    }();
    (void)loaded;
}

void UICoreTest::TearDown()
{
    ScriptedWorldTest::TearDown();
    // The managed Coroutine objects of the tweens release their records from
    // their finalisers.
    for (int pass = 0; pass < 2; ++pass)
    {
        // Collection comes first in each pass, because the finalisers it runs hand over the
        // records processed next.
        CollectAndFinalize();
        ProcessReleasedCoroutines();
    }
}

VurdelObject* UICoreTest::NewItem() { return vurdel::NewObject(vurdel::Corlib().object); }

VurdelClass* UICoreTest::UIClass(const char* nameSpace, const char* name) { return vurdel_class_from_name(OpenLinkedScriptImage(KestuEngine::UI::kUIImageName), nameSpace, name); }

GameObject& UICoreTest::MakeUIObject(const char* name, GameObject* parent)
{
    GameObject* gameObject = CreateGameObject(name, true, 0, {"RectTransform"});
    Keep(*gameObject);
    if (parent != nullptr)
        gameObject->QueryComponent<RectTransform>()->SetParent(parent->QueryComponent<RectTransform>(), kKeepLocal);
    return *gameObject;
}

void UICoreTest::DestroySharedWorkMesh()
{
    auto& statics = KestuEngine::StaticStorageOf<KestuEngine::UI::Graphic_t>();
    if (statics.s_WorkMesh == nullptr)
        return;
    // The managed mesh can outlast its native object, hence the second null check. Clearing the
    // static afterwards keeps a later graphic from picking up a wrapper whose native mesh is
    // destroyed.
    if (auto* mesh = static_cast<Object*>(statics.s_WorkMesh->m_NativePtr))
        DestroyObjectChecked(mesh, true);
    statics.s_WorkMesh = nullptr;
}
