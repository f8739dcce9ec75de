/*
 * Keeps a bare pointer to the installed service table, which must outlive its installation.
 */
#include "Runtime/Core/GameObjects/ScriptComponentServices.h"

namespace
{
const ScriptComponentServices* s_Services = nullptr;
}

const ScriptComponentServices* GetScriptComponentServices() { return s_Services; }
void SetScriptComponentServices(const ScriptComponentServices* services) { s_Services = services; }
