/*
 * Answers questions about a script class's attributes by running the class library's own
 * GetCustomAttributes query on its System.Type. Three of the questions climb the parent chain with
 * inheritance off and decide for themselves how the bases count, while the execution order is a
 * single query with inheritance on. Null types, and classes that do not derive from
 * VurdelBehaviour, go through the same walk, which also ends when the parents run out. The
 * attribute classes and their constructors are registered at the end, next to the helper itself.
 */
#include "Scripts/Engine/AttributeHelperEngine.h"

#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Attributes.h"
#include "Scripts/Engine/EngineObject.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
namespace
{
// Has no fields; it exists so that ClassOf and the array helpers have a C++ type to name the
// managed class by. EditorScript_t serves the same purpose.
struct DisallowMultipleInclusion_t : VurdelObject
{
};
struct EditorScript_t : VurdelObject
{
};

// Writes only the first slot. The readers below take a null slot as "no type", so the shorter
// constructors need no count of how many types were named.
void RequiredComponents_ctor1(RequiredComponents_t* self, VurdelReflectionType* requiredComponent) { self->m_Type0 = requiredComponent; }
void RequiredComponents_ctor2(RequiredComponents_t* self, VurdelReflectionType* requiredComponent, VurdelReflectionType* requiredComponent2)
{
    self->m_Type0 = requiredComponent;
    self->m_Type1 = requiredComponent2;
}
void RequiredComponents_ctor3(RequiredComponents_t* self, VurdelReflectionType* requiredComponent, VurdelReflectionType* requiredComponent2,
                              VurdelReflectionType* requiredComponent3)
{
    self->m_Type0 = requiredComponent;
    self->m_Type1 = requiredComponent2;
    self->m_Type2 = requiredComponent3;
}
void DefaultExecutionOrder_ctor(DefaultExecutionOrder_t* self, int32_t order) { self->m_Order = order; }
int32_t DefaultExecutionOrder_get_order(DefaultExecutionOrder_t* self) { return self->m_Order; }

// Turning a null type into a null class lets the walks end before their first step, so they answer
// null or false for it without a test of their own.
VurdelClass* ClassOfType(VurdelReflectionType* type) { return type != nullptr ? vurdel_class_from_type(type->type) : nullptr; }

// Type.GetCustomAttributes(attributeType, inherit), through the type's own class.
VurdelArray* CustomAttributes(VurdelClass* klass, VurdelClass* attributeClass, bool inherit)
{
    // Looked up by name and argument count on the first call and kept for the life of the process.
    static const VurdelMethod* query = LibraryMethod(vurdel::Corlib().type, "GetCustomAttributes", 2);
    // The type object is a reference and goes in as it is; the bool is a value, so its address is
    // passed and the parameter must outlive the call, which it does.
    void* arguments[] = {TypeObject(attributeClass), &inherit};
    return reinterpret_cast<VurdelArray*>(vurdel::Invoke(query, TypeObject(klass), arguments));
}
// Inheritance is off because the callers visit the bases themselves. With it on, a derived class
// would answer for an attribute that only its base carries, and the walk could not tell which
// class declared it.
bool HasOwnAttribute(VurdelClass* klass, VurdelClass* attributeClass)
{
    VurdelArray* found = CustomAttributes(klass, attributeClass, false);
    return found != nullptr && found->maxLength > 0;
}

// The walk's end: VurdelBehaviour itself is never examined.
bool InWalk(VurdelClass* klass) { return klass != nullptr && klass != vurdel::ClassOf<VurdelBehaviour_t>(); }

void AppendIfSet(std::vector<VurdelReflectionType*>& list, VurdelReflectionType* type)
{
    if (type != nullptr)
        list.push_back(type);
}

// Keeps null entries at their index, and a count of 0 gives an empty array rather than null;
// GetRequiredComponents relies on both.
VurdelArray* NewTypeArray(const VurdelReflectionType* const* types, size_t count)
{
    VurdelArray* array = vurdel::NewArray(vurdel::Corlib().type, static_cast<intptr_t>(count));
    for (size_t i = 0; i < count; ++i)
        vurdel::ArraySetReference(array, static_cast<intptr_t>(i), const_cast<VurdelReflectionType*>(types[i]));
    return array;
}

template <typename T>
VurdelArray* NewOneElementArray()
{
    return vurdel::NewArray(vurdel::ClassOf<T>(), 1);
}

// Registered below as the static constructor. Each array gets length 1, and its single element is
// not filled in here.
void AttributeHelperEngine_cctor()
{
    AttributeHelperEngine_t::Statics& statics = StaticStorageOf<AttributeHelperEngine_t>();
    statics.disallowMultipleInclusion = NewOneElementArray<DisallowMultipleInclusion_t>();
    statics.editorScript = NewOneElementArray<EditorScript_t>();
    statics.requiredComponents = NewOneElementArray<RequiredComponents_t>();
}
}

// The null test comes before ClassOfType, which would otherwise turn a null type into a null class
// and pass that to the query. When several attributes match, the first in the query's order wins.
VurdelObject* AttributeHelperEngine_FindCustomAttribute(VurdelReflectionType* klass, VurdelClass* attributeClass)
{
    VurdelArray* found = CustomAttributes(ClassOfType(static_cast<VurdelReflectionType*>(vurdel::CheckNotNull(klass))), attributeClass, true);
    return found != nullptr && found->maxLength > 0 ? vurdel::CastClass(vurdel::ArrayAt<VurdelObject*>(found, 0), attributeClass) : nullptr;
}

// For C : B : A : VurdelBehaviour the stack holds C, B, A and is read as A, B, C. If both A and C
// carry the attribute, the answer is A, so all classes below A report the same type.
VurdelReflectionType* AttributeHelperEngine_GetParentTypeDisallowingMultipleInclusion(VurdelReflectionType* type)
{
    VURDEL_METHOD_FRAME(AttributeHelperEngine_GetParentTypeDisallowingMultipleInclusion);
    std::vector<VurdelClass*> stack;
    for (VurdelClass* klass = ClassOfType(type); InWalk(klass); klass = klass->parent)
        stack.push_back(klass);
    // Popped from the end: the class nearest to VurdelBehaviour first.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
    {
        if (HasOwnAttribute(*it, vurdel::ClassOf<DisallowMultipleInclusion_t>()))
            return TypeObject(*it);
    }
    return nullptr;
}

// Has two result shapes. With D : VurdelBehaviour and one attribute naming X, the result is {X,
// null, null}. With B : A : VurdelBehaviour, B naming X and A naming Y, it is {X, Y}, with nulls
// dropped. Callers must therefore accept null entries and any length. A type named twice appears
// twice.
VurdelArray* AttributeHelperEngine_GetRequiredComponents(VurdelReflectionType* klass)
{
    VURDEL_METHOD_FRAME(AttributeHelperEngine_GetRequiredComponents);
    if (klass == nullptr)
        return nullptr;
    std::vector<VurdelReflectionType*> list;
    // Tracks that an attribute was seen, which an empty list cannot show: attributes whose types
    // are all null give an empty array, while no attributes at all give null.
    bool listMade = false;
    for (VurdelClass* walked = ClassOfType(klass); InWalk(walked);)
    {
        VurdelArray* attributes = CastToArrayOf<RequiredComponents_t>(CustomAttributes(walked, vurdel::ClassOf<RequiredComponents_t>(), false));
        // Read once, since it serves both the shortcut test and the step to the next class at the
        // end of the loop.
        VurdelClass* baseClass = walked->parent;
        for (uintptr_t i = 0; attributes != nullptr && i < attributes->maxLength; ++i)
        {
            auto attribute = vurdel::ArrayAt<RequiredComponents_t*>(attributes, static_cast<intptr_t>(i));
            // The shortcut needs listMade to be false. Without that test, reaching A from B in the
            // example above would return A's three slots and lose what B had collected.
            if (!listMade && attributes->maxLength == 1 && baseClass == vurdel::ClassOf<VurdelBehaviour_t>())
            {
                const VurdelReflectionType* three[] = {attribute->m_Type0, attribute->m_Type1, attribute->m_Type2};
                return NewTypeArray(three, 3);
            }
            listMade = true;
            AppendIfSet(list, attribute->m_Type0);
            AppendIfSet(list, attribute->m_Type1);
            AppendIfSet(list, attribute->m_Type2);
        }
        walked = baseClass;
    }
    return listMade ? NewTypeArray(list.data(), list.size()) : nullptr;
}

// Stops at the first class that carries the attribute, so marking a base marks the classes derived
// from it too.
bool AttributeHelperEngine_CheckIsEditorScript(VurdelReflectionType* klass)
{
    VURDEL_METHOD_FRAME(AttributeHelperEngine_CheckIsEditorScript);
    for (VurdelClass* walked = ClassOfType(klass); InWalk(walked); walked = walked->parent)
    {
        if (HasOwnAttribute(walked, vurdel::ClassOf<EditorScript_t>()))
            return true;
    }
    return false;
}

// An attribute with order 0 and no attribute at all give the same answer. Inheritance is on, so a
// subclass without its own attribute takes its base's order.
int32_t AttributeHelperEngine_GetDefaultExecutionOrderFor(VurdelReflectionType* klass)
{
    VURDEL_METHOD_FRAME(AttributeHelperEngine_GetDefaultExecutionOrderFor);
    auto* attribute = AttributeHelperEngine_FindCustomAttribute_T<DefaultExecutionOrder_t>(static_cast<VurdelReflectionType*>(vurdel::CheckNotNull(klass)));
    return attribute != nullptr ? DefaultExecutionOrder_get_order(attribute) : 0;
}

// AllowMultiple is why GetRequiredComponents loops over an array for each class instead of reading
// a single attribute.
VURDEL_CLASS(RequiredComponents_t, "KestuEngine.dll",
             "[AttributeUsage(AttributeTargets.Class, AllowMultiple = true)] public sealed class KestuEngine.RequiredComponents : Attribute")
{
    // The managed names differ from the C++ members; the quoted ones are what managed code and
    // reflection see.
    VURDEL_FIELD("public Type requiredType0", m_Type0);
    VURDEL_FIELD("public Type requiredType1", m_Type1);
    VURDEL_FIELD("public Type requiredType2", m_Type2);
    VURDEL_METHOD("public .ctor(Type requiredComponent)", RequiredComponents_ctor1);
    VURDEL_METHOD("public .ctor(Type requiredComponent, Type requiredComponent2)", RequiredComponents_ctor2);
    VURDEL_METHOD("public .ctor(Type requiredComponent, Type requiredComponent2, Type requiredComponent3)", RequiredComponents_ctor3);
}

VURDEL_CLASS(DisallowMultipleInclusion_t, "KestuEngine.dll",
             "[AttributeUsage(AttributeTargets.Class, Inherited = false)] public sealed class KestuEngine.DisallowMultipleInclusion : Attribute")
{
    VURDEL_METHOD("public .ctor()", Attribute_ctor);
}

VURDEL_CLASS(EditorScript_t, "KestuEngine.dll", "[AttributeUsage(AttributeTargets.Class)] internal sealed class KestuEngine.EditorScript : Attribute")
{
    VURDEL_METHOD("public .ctor()", Attribute_ctor);
}

VURDEL_CLASS(DefaultExecutionOrder_t, "KestuEngine.dll", "[AttributeUsage(AttributeTargets.Class)] public class KestuEngine.DefaultExecutionOrder : Attribute")
{
    VURDEL_FIELD("private int m_Order", m_Order);
    VURDEL_METHOD("public .ctor(int order)", DefaultExecutionOrder_ctor);
    VURDEL_METHOD("public int get_order()", DefaultExecutionOrder_get_order);
}

// Declared without a C++ struct, as no code here needs to name the class or reach into its
// objects.
VURDEL_TYPE("KestuEngine.dll", "[AttributeUsage(AttributeTargets.Assembly)] public class KestuEngine.AssemblyIsEditorAssembly : Attribute")
{
    VURDEL_METHOD("public .ctor()", Attribute_ctor);
}

VURDEL_CLASS(AttributeHelperEngine_t, "KestuEngine.dll", "internal static class KestuEngine.AttributeHelperEngine")
{
    VURDEL_STATIC_FIELD("public static DisallowMultipleInclusion[] disallowMultipleInclusionArray", disallowMultipleInclusion);
    VURDEL_STATIC_FIELD("public static EditorScript[] editorScriptArray", editorScript);
    VURDEL_STATIC_FIELD("public static RequiredComponents[] requiredComponentsArray", requiredComponents);
    VURDEL_METHOD("private static .cctor()", AttributeHelperEngine_cctor);
    VURDEL_METHOD("private static Type GetParentTypeDisallowingMultipleInclusion(Type type)", AttributeHelperEngine_GetParentTypeDisallowingMultipleInclusion);
    VURDEL_METHOD("private static Type[] GetRequiredComponents(Type klass)", AttributeHelperEngine_GetRequiredComponents);
    VURDEL_METHOD("private static bool CheckIsEditorScript(Type klass)", AttributeHelperEngine_CheckIsEditorScript);
    VURDEL_METHOD("private static int GetDefaultExecutionOrderFor(Type klass)", AttributeHelperEngine_GetDefaultExecutionOrderFor);
    // The generic method is declared without a body; C++ callers use the
    // AttributeHelperEngine_FindCustomAttribute_T template, which supplies the class that T stands
    // for.
    VURDEL_ABSTRACT_METHOD("public static T FindCustomAttribute<T>(Type klass)");
}
}
