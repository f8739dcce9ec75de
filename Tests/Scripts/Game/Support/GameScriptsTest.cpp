/*
 * Loads the script images the game tests run against and gives the cases helpers to attach
 * scripts, wrap native objects, call methods by name and convert strings. The fixture's
 * constructor runs LoadGameScriptImages while it builds its base's argument, so the images are in
 * place before the scripted world is set up. After a case, teardown first takes the world down and
 * then drains the coroutines it left behind.
 */
#include "Tests/Scripts/Game/Support/GameScriptsTest.h"

#include <cstdio>
#include <cstdlib>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Scripting/Behaviours/Coroutine.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Scripts/UI/Core/UIImage.h"
#include "Tests/Support/Scripting/LoadTestScriptImages.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

ScriptingImagePtr OpenGameScriptImage()
{
    // The comma runs the registration before the image is opened, and the static makes the pair
    // happen once.
    static ScriptingImagePtr image = (RegisterInternalCallList(), OpenLinkedScriptImage("Assembly - Game.dll"));
    return image;
}

ScriptingImagePtr OpenUIScriptImage()
{
    static ScriptingImagePtr image = OpenLinkedScriptImage(KestuEngine::UI::kUIImageName);
    return image;
}

void LoadGameScriptImages()
{
    // A static initialiser, so building many fixtures loads once. The braced list opens the
    // engine's image first, then the UI's, then the game's.
    static const bool loaded = (LoadTestScriptImages({OpenEngineScriptImage(), OpenUIScriptImage(), OpenGameScriptImage()}), true);
    (void)loaded;
}

VurdelObject* AddGameScript(GameObject& gameObject, VurdelClass* klass)
{
    auto* behaviour = static_cast<VurdelBehaviour*>(AddComponent(gameObject, &NativeType::VurdelBehaviour, klass));
    if (behaviour == nullptr)
    {
        // A recorded failure alone would let the case run on, and the return below would go
        // through the null behaviour, so the process ends here.
        ADD_FAILURE() << "the script " << vurdel_class_get_name(klass) << " was not added";
        std::abort();
    }
    return behaviour->GetInstance();
}

KestuEngine::Object_t* WrapNative(Object& object) { return static_cast<KestuEngine::Object_t*>(GetOrCreateScriptingWrapper(&object)); }

VurdelObject* CallByName(VurdelObject* target, const char* method, void** arguments, int32_t parameterCount)
{
    // Starts at the object's own class and goes up, so an override wins over a base's method of
    // the same name and parameter count.
    for (VurdelClass* klass = target->klass; klass != nullptr; klass = klass->parent)
    {
        if (const VurdelMethod* found = vurdel::FindMethod(klass, method, parameterCount))
            return vurdel::Invoke(found, target, arguments);
    }
    ADD_FAILURE() << "no method " << method << " on " << vurdel_class_get_name(target->klass);
    return nullptr;
}

std::string LogLines(const CapturedLog& log)
{
    std::string lines;
    for (const CapturedLog::Entry& entry : log.Entries())
        lines += entry.message + "\n";
    return lines;
}

VurdelString* Text(const char* text) { return vurdel::NewString(text); }
std::string Text(const VurdelString* text) { return vurdel::ToUTF8(text); }

void GameScriptsTest::TearDown()
{
    ScriptedWorldTest::TearDown();
    // Coroutines the cases dropped release their records from finalisers.
    for (int pass = 0; pass < 2; ++pass)
    {
        // The collection comes first because the finalisers it runs release the records that the
        // next call processes.
        CollectAndFinalize();
        ProcessReleasedCoroutines();
    }
}
