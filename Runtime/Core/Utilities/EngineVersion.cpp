#include "Runtime/Core/Utilities/EngineVersion.h"

const char* GetEngineVersionString()
{
    return KESTU_VERSION " (" KESTU_BUILD_CHANGESET ")";
}
