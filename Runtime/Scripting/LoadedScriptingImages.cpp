#include "Runtime/Scripting/LoadedScriptingImages.h"

namespace
{
dynamic_array<ScriptingImagePtr>& Images()
{
    static dynamic_array<ScriptingImagePtr>* images = new dynamic_array<ScriptingImagePtr>(kMemScriptManager);
    return *images;
}
}

void SetLoadedScriptingImages(const dynamic_array<ScriptingImagePtr>& images)
{
    Images() = images;
}

const dynamic_array<ScriptingImagePtr>& GetLoadedScriptingImages()
{
    return Images();
}
