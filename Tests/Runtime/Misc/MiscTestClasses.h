#pragma once
#include <vector>

#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

// Objects of rows this suite has no class for (the suite links the real
// game objects and scripts), each recording its awakening in order.
std::vector<InstanceID>& AwakenedObjects();

#define KESTU_MISC_ROW_STANDIN(Class, Row)                        \
    class Class : public NamedObject                              \
    {                                                             \
        KESTU_DECLARE_OBJECT_CLASS(Class, NamedObject, &NativeType::Row) \
        KESTU_DECLARE_TRANSFER()                                  \
                                                                  \
    public:                                                       \
        explicit Class(MemoryLabel label) : NamedObject(label) {} \
        void AwakeAfterLoad(int mode) override;                   \
        static void (*s_OnAwake)(Class& self);                    \
    };
KESTU_MISC_ROW_STANDIN(MiscTexture2D, Texture2D)
KESTU_MISC_ROW_STANDIN(MiscMaterial, Material)
KESTU_MISC_ROW_STANDIN(MiscFont, Font)
KESTU_MISC_ROW_STANDIN(MiscShader, Shader)
#undef KESTU_MISC_ROW_STANDIN
