#pragma once
#include <vector>

#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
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
KESTU_MISC_ROW_STANDIN(MiscMaterial, Material)
KESTU_MISC_ROW_STANDIN(MiscFont, Font)
KESTU_MISC_ROW_STANDIN(MiscShader, Shader)
#undef KESTU_MISC_ROW_STANDIN

// The engine's Texture2D is linked (loading waits on its uploads): a 2D
// texture that records its awakening instead of uploading.
constexpr ClassID kMiscTextureClassID = kFirstTestClassID + 700;
class MiscTexture2D : public Texture2D
{
    KESTU_TEST_OBJECT_CLASS(MiscTexture2D, Texture2D)

public:
    explicit MiscTexture2D(MemoryLabel label) : Texture2D(label) {}
    void AwakeAfterLoad(int mode) override;
    static void (*s_OnAwake)(MiscTexture2D& self);
};
