#include "Scripts/Engine/ScriptSupport.h"

#include <string>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/KestuString.h"

namespace KestuEngine
{
VurdelString* ClassLiteral(VurdelClass* klass, const char* constantName)
{
    VurdelField* field = vurdel_class_get_field_from_name(klass, constantName);
    if (field == nullptr || field->constant == nullptr)
    {
        const std::string message = vurdel::GetClassFullName(klass) + "." + constantName;
        vurdel::RaiseNew(vurdel::Corlib().missingFieldException, message.c_str());
    }
    return field->constant->text != nullptr ? vurdel::NewString(field->constant->text) : nullptr;
}

void RaiseIndexOutOfRange(VurdelClass* klass)
{
    VurdelException* exception = vurdel::NewException(vurdel::Corlib().indexOutOfRangeException, "");
    exception->message = ClassLiteral(klass, "IndexError");
    vurdel::Raise(exception);
}

void* StaticStorage(VurdelClass* klass)
{
    return vurdel_class_get_static_field_data(klass);
}

void* InitializedStaticStorage(VurdelClass* klass)
{
    vurdel::ClassInit(klass);
    return vurdel_class_get_static_field_data(klass);
}

const void* UnboxExact(VurdelObject* box, VurdelClass* klass)
{
    if (box == nullptr || vurdel_object_get_class(box) != klass)
        return nullptr;
    return vurdel_object_unbox(box);
}

VurdelString* FormatFloats(VurdelClass* klass, const float* values, int count)
{
    VurdelArray* args = vurdel::NewArray(vurdel::Corlib().object, count);
    for (int i = 0; i < count; ++i)
        vurdel::ArraySetReference(args, i, vurdel::Box(vurdel::Corlib().single, &values[i]));
    return KestuString_Format(ClassLiteral(klass, "FormatText"), args);
}
}
