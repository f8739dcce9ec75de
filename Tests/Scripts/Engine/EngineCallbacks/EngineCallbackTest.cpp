/*
 * Holds the shared set-up, the handler list and the class lookup behind the engine callback tests.
 * The suite set-up does its work inside a static initialiser, so it happens once although
 * GoogleTest calls it for each suite built on this fixture.
 */
#include "Tests/Scripts/Engine/EngineCallbacks/EngineCallbackTest.h"

#include <cstring>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/LoadedScriptingImages.h"
#include "Tests/Support/CapturedLog.h"

void EngineCallbackTest::SetUpTestSuite()
{
    static const bool built = [] {
        RegisterInternalCallList();
        dynamic_array<ScriptingImagePtr> images(kMemScriptManager);
        images.push_back(EngineImage());
        // Has to come before the two table builds below, since they take their classes from the
        // loaded images.
        SetLoadedScriptingImages(images);
        // The classes of modules this binary does not hold are reported missing.
        CapturedLog missingClasses;
        BuildCommonScriptingClasses();
        RebuildCoreModuleScriptingClasses();
        return true;
    }();
    (void)built;
}

std::vector<std::string>& EngineCallbackTest::Seen()
{
    // One list for the whole binary, which is why SetUp clears it before each test.
    static std::vector<std::string> seen;
    return seen;
}

VurdelImage* EngineCallbackTest::EngineImage()
{
    static VurdelImage* image = vurdel_assembly_get_image(vurdel_domain_assembly_open(vurdel_domain_get(), "KestuEngine.dll"));
    return image;
}

VurdelClass* EngineCallbackTest::EngineClass(const char* namespaze, const char* name)
{
    // "Application/LogCallback" is split at the first slash: the outer class "Application" is
    // looked up by name, then "LogCallback" is searched among its nested types.
    const char* slash = std::strchr(name, '/');
    if (slash == nullptr)
        return vurdel_class_from_name(EngineImage(), namespaze, name);
    VurdelClass* outer = vurdel_class_from_name(EngineImage(), namespaze, std::string(name, slash).c_str());
    // An unknown outer class skips the loop, so it ends in null just like an unknown nested name.
    // The rest of the name is compared whole, so one level of nesting can be reached.
    for (uint32_t i = 0; outer != nullptr && i < outer->nestedTypeCount; ++i)
    {
        if (std::strcmp(outer->nestedTypes[i]->name, slash + 1) == 0)
            return outer->nestedTypes[i];
    }
    return nullptr;
}
