/*
 * Builds a managed class with one pointer field in an image made for it on the first call, and
 * returns that same class on every later call.
 */
#include "Tests/Runtime/Core/Objects/ManagedTestClasses.h"

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

ScriptingClassPtr GetManagedEngineObjectClass()
{
    static ScriptingClassPtr const klass = [] {
        VurdelImage* image = vurdel::CreateImage("ObjectModelTests.dll");
        vurdel::ClassBuilder engineObject(image, "KestuEngine", "Object");
        return engineObject.Field("m_CachedPtr", vurdel_class_get_type(vurdel::Corlib().intPtr)).Build();
    }();
    return klass;
}
