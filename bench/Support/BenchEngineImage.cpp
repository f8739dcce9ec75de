/*
 * Sets up the scripting side of the bench binary: an engine image, the list of loaded script
 * images and one scripting manager. GetBenchEngineImage starts the object model and the scripting
 * domain, and AddBenchScriptImage goes through it before reloading everything. The image list and
 * the manager are function-local statics that last for the whole process.
 */
#include "bench/Support/BenchEngineImage.h"

#include <algorithm>
#include <cstdarg>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/LoadedScriptingImages.h"
#include "Runtime/Scripting/Manager/VurdelManager.h"
#include "bench/Support/BenchObjectModel.h"

namespace
{
// Native view of a scripting object: the pointer follows the object header, and the builder ties
// it to m_CachedPtr.
struct EngineObject_t : VurdelObject
{
    void* cachedPtr;
};

std::vector<ScriptingImagePtr>& ScriptImages()
{
    static std::vector<ScriptingImagePtr> images;
    return images;
}

// Replaces the whole loaded list, engine image first and then the scripts in the order added. The
// class tables are built after the list is set, and the console hook covers only those two builds.
void LoadImagesAndTables()
{
    dynamic_array<ScriptingImagePtr> images(kMemScriptManager);
    images.push_back(GetBenchEngineImage());
    for (ScriptingImagePtr image : ScriptImages())
        images.push_back(image);
    SetLoadedScriptingImages(images);
    SetConsoleHook([](int, const char*, va_list) { return false; });
    BuildCommonScriptingClasses();
    RebuildCoreModuleScriptingClasses();
    SetConsoleHook(nullptr);
}
} // namespace

ScriptingImagePtr GetBenchEngineImage()
{
    // The initialiser runs once, and its order matters: the object model, then the domain, then
    // the search within that domain. Getting the image does not put it in the loaded list; that
    // happens when a script image is added.
    static ScriptingImagePtr image = [] {
        StartBenchObjectModel();
        vurdel_init("Benchmark Domain");
        // The translated engine classes, when the binary links them, are the
        // engine image: a second image of that name cannot be made.
        if (VurdelAssembly* compiledIn = vurdel_domain_assembly_open(vurdel_domain_get(), "KestuEngine.dll"))
            return vurdel_assembly_get_image(compiledIn);
        vurdel::ImageBuilder engine("KestuEngine.dll", "KestuEngine");
        {
            auto c = engine.Class<EngineObject_t>("public class KestuEngine.Object");
            VURDEL_FIELD("private IntPtr m_CachedPtr", cachedPtr);
        }
        // Parents are declared before the classes that derive from them.
        engine.Class("public class KestuEngine.Component : Object");
        engine.Class("public class KestuEngine.Behaviour : Component");
        engine.Class("public class KestuEngine.VurdelBehaviour : Behaviour");
        engine.Class("public class KestuEngine.ScriptableObject : Object");
        engine.Class("public struct KestuEngine.Vector3").Field("public float x").Field("public float y").Field("public float z");
        engine.Class("public struct KestuEngine.Quaternion").Field("public float x").Field("public float y").Field("public float z").Field("public float w");
        ScriptingImagePtr built = engine.Build();
        return built;
    }();
    return image;
}

void AddBenchScriptImage(ScriptingImagePtr image)
{
    GetBenchEngineImage();
    // Benchmarks of one image (the UI's) each add it; it loads once.
    if (std::find(ScriptImages().begin(), ScriptImages().end(), image) != ScriptImages().end())
        return;
    ScriptImages().push_back(image);
    // Each new image reloads the full list and rebuilds the tables, so adding three images does
    // this three times.
    LoadImagesAndTables();
}

void UseBenchScriptingManager()
{
    static VurdelManager* manager = [] {
        auto* made = static_cast<VurdelManager*>(
            Object::CreateFromType(VurdelManager::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        SetGameManager(kManagerSlotVurdelManager, made);
        return made;
    }();
    // Stands outside the initialiser, so it runs on every call, the first included, and picks up
    // images added since.
    manager->RebuildNativeTypeMap();
}
