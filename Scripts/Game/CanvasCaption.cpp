/*
 * Writes a string to a canvas text by searching the component's runtime class, then its bases, for
 * a one-argument set_text and invoking it.
 */
#include "Scripts/Game/CanvasCaption.h"

#include <string>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

namespace
{
const VurdelMethod* TextSetter(VurdelClass* klass)
{
    // The displays share one class, so one remembered answer serves them all.
    static VurdelClass* lastClass = nullptr;
    static const VurdelMethod* lastSetter = nullptr;
    if (klass == lastClass)
        return lastSetter;
    const VurdelMethod* setter = nullptr;
    for (VurdelClass* at = klass; at != nullptr && setter == nullptr; at = at->parent)
        setter = vurdel::FindMethod(at, "set_text", 1);
    if (setter == nullptr)
        vurdel::RaiseNew(vurdel::Corlib().missingMethodException, (vurdel::GetClassFullName(klass) + ".set_text").c_str());
    // The pair is written only once a setter is found, so a class without one is not remembered
    // and is searched again on its next call.
    lastClass = klass;
    lastSetter = setter;
    return setter;
}
}

void SetCanvasText(KestuEngine::Component_t* text, VurdelString* value)
{
    VurdelObject* target = vurdel::CheckNotNull(text);
    void* arguments[] = {value};
    vurdel::Invoke(TextSetter(target->klass), target, arguments);
}
