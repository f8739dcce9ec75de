/*
 * Opens script images and makes a chosen set of them the loaded ones, with the scripting class
 * tables built to match.
 */
#include "Tests/Support/Scripting/LoadTestScriptImages.h"

#include <cstdio>
#include <cstdlib>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/LoadedScriptingImages.h"
#include "Tests/Support/CapturedLog.h"

ScriptingImagePtr OpenEngineScriptImage()
{
    return vurdel_assembly_get_image(vurdel_domain_assembly_open(vurdel_domain_get(), "KestuEngine.dll"));
}

ScriptingImagePtr OpenLinkedScriptImage(const char* imageName)
{
    VurdelAssembly* assembly = vurdel_domain_assembly_open(vurdel_domain_get(), imageName);
    // Stops here with the image's name, before a null assembly reaches the image lookup.
    if (assembly == nullptr)
    {
        std::fprintf(stderr, "the script image %s did not load\n", imageName);
        std::abort();
    }
    return vurdel_assembly_get_image(assembly);
}

void LoadTestScriptImages(std::initializer_list<ScriptingImagePtr> images)
{
    dynamic_array<ScriptingImagePtr> loaded(kMemScriptManager);
    for (ScriptingImagePtr image : images)
        loaded.push_back(image);
    // The images are set before either table is built over them.
    SetLoadedScriptingImages(loaded);
    // Lives until the function returns, so it covers both builds below.
    CapturedLog missingClasses;
    BuildCommonScriptingClasses();
    RebuildCoreModuleScriptingClasses();
}
