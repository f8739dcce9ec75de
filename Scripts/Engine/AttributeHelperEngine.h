#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"

// What a script class declares through attributes, as the engine asks it
// with the class's System.Type. The three walks read each class's own
// attributes from the given class up to, not including, VurdelBehaviour;
// the execution order is one query with inheritance on. Main thread.
namespace KestuEngine
{
struct RequiredComponents_t : VurdelObject
{
    vurdel::Ref<VurdelReflectionType> m_Type0;
    vurdel::Ref<VurdelReflectionType> m_Type1;
    vurdel::Ref<VurdelReflectionType> m_Type2;
};

struct DefaultExecutionOrder_t : VurdelObject
{
    int32_t m_Order;
};

struct AttributeHelperEngine_t : VurdelObject
{
    struct Statics
    {
        VurdelArray* disallowMultipleInclusion;  // DisallowMultipleInclusion[1]
        VurdelArray* editorScript;               // EditorScript[1]
        VurdelArray* requiredComponents;         // RequiredComponents[1]
    };
};

// The type nearest to VurdelBehaviour that carries DisallowMultipleInclusion.
VurdelReflectionType* AttributeHelperEngine_GetParentTypeDisallowingMultipleInclusion(VurdelReflectionType* type);
// The class's requirements before its bases'; a class right below
// VurdelBehaviour with one attribute gets that attribute's three types,
// nulls included. Null when nothing is required.
VurdelArray* AttributeHelperEngine_GetRequiredComponents(VurdelReflectionType* klass);
bool AttributeHelperEngine_CheckIsEditorScript(VurdelReflectionType* klass);
// The first attribute of the class, inherited ones included, cast to the
// attribute class; null without one.
VurdelObject* AttributeHelperEngine_FindCustomAttribute(VurdelReflectionType* klass, VurdelClass* attributeClass);
template <typename T>
T* AttributeHelperEngine_FindCustomAttribute_T(VurdelReflectionType* klass)
{
    return static_cast<T*>(AttributeHelperEngine_FindCustomAttribute(klass, vurdel::ClassOf<T>()));
}
// 0 without the attribute; a null type raises System.NullReferenceException.
int32_t AttributeHelperEngine_GetDefaultExecutionOrderFor(VurdelReflectionType* klass);
}
