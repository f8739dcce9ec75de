/*
 * Queues a shader's instance ID on one of two pending lists, with one mutex serving both and a
 * null shader ignored.
 */
#include "Runtime/Shaders/ShaderReports.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderUnitStatics.h"

namespace
{
// Render jobs report while the main thread may work the lists off.
Mutex s_ShaderReportMutex;

void AppendShaderReport(dynamic_array<int32_t>& list, Shader* shader)
{
    if (shader == nullptr)
        return;
    const int32_t id = shader->GetInstanceID();
    Mutex::AutoLock lock(s_ShaderReportMutex);
    // Search and append share one hold of the lock; otherwise two jobs could both miss the ID and
    // each add it.
    for (int32_t listed : list)
    {
        if (listed == id)
            return;
    }
    list.push_back(id);
}
}

void ReportShaderForErrorShader(Shader* shader) { AppendShaderReport(GetShadersPendingErrorShader(), shader); }
void ReportShaderForRecheck(Shader* shader) { AppendShaderReport(GetShadersPendingRecheck(), shader); }
