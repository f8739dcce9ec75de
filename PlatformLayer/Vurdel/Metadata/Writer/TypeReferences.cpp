/*
 * Turns written types into indices into m_Refs and answers questions about them. ResolveType finds
 * the class behind a name, RefOf or Wrap describes it as a TypeRef, and Intern gives equal
 * descriptions the same index, so two types are equal exactly when their indices are. InfoOf,
 * NameOfRef and IsVoid go the other way, from an index to facts. References to loaded classes have
 * to come from RefOf, which also records the class pointer that InfoOf reads.
 */
#include "PlatformLayer/Vurdel/Metadata/Writer/WriterState.h"

#include <cstring>

namespace vurdel::metadata::writer
{
namespace
{
struct Keyword
{
    const char* word;
    const char* name;
};

// Tried only after generic parameters, and only for a plain name without arguments. "int" thus
// leads to System.Int32, while "System.Int32" goes through the class lookup.
constexpr Keyword kKeywords[] = {
    {"void", "Void"},     {"bool", "Boolean"}, {"char", "Char"},     {"sbyte", "SByte"},   {"byte", "Byte"},
    {"short", "Int16"},   {"ushort", "UInt16"}, {"int", "Int32"},    {"uint", "UInt32"},   {"long", "Int64"},
    {"ulong", "UInt64"},  {"float", "Single"}, {"double", "Double"}, {"string", "String"}, {"object", "Object"},
};

struct PrimitiveEntry
{
    const char* name;
    Primitive kind;
    // In bytes; 0 for types that have no fixed width as a constant.
    uint32_t size;
};

// Several types share a kind and differ only in size. IntPtr and UIntPtr have no entry, so they
// count as no primitive and cannot underlie an enum.
constexpr PrimitiveEntry kPrimitives[] = {
    {"Boolean", Primitive::kBoolean, 1}, {"Char", Primitive::kChar, 2},      {"SByte", Primitive::kSigned, 1},
    {"Byte", Primitive::kUnsigned, 1},   {"Int16", Primitive::kSigned, 2},   {"UInt16", Primitive::kUnsigned, 2},
    {"Int32", Primitive::kSigned, 4},    {"UInt32", Primitive::kUnsigned, 4}, {"Int64", Primitive::kSigned, 8},
    {"UInt64", Primitive::kUnsigned, 8}, {"Single", Primitive::kSingle, 4},  {"Double", Primitive::kDouble, 8},
    {"String", Primitive::kString, 0},   {"Object", Primitive::kObject, 0},  {"Type", Primitive::kType, 0},
};
}

// The comparison covers every field of TypeRef, so fields that a kind does not use must keep their
// defaults, or equal types would get separate indices.
uint32_t Writer::Intern(const TypeRef& ref)
{
    auto entry = m_RefIndex.find(ref);
    if (entry != m_RefIndex.end())
        return entry->second;
    const uint32_t index = static_cast<uint32_t>(m_Refs.size());
    m_Refs.push_back(ref);
    m_RefIndex.emplace(ref, index);
    return index;
}

// The handle must have been found: a model index wins, and otherwise loaded is dereferenced
// without a test.
uint32_t Writer::RefOf(const ClassHandle& handle)
{
    TypeRef ref;
    if (handle.model >= 0)
    {
        ref.kind = kTypeReferenceDefinition;
        ref.a = static_cast<uint32_t>(handle.model);
        return Intern(ref);
    }
    ref.kind = kTypeReferenceExternal;
    ref.image = handle.loaded->image->name;
    ref.namespaze = handle.loaded->namespaze;
    std::string name = handle.loaded->name;
    // Walks outwards and puts each enclosing name in front: Leaf, then Inner/Leaf, then
    // Outer/Inner/Leaf.
    for (const VurdelClass* outer = handle.loaded->declaringType; outer != nullptr; outer = outer->declaringType)
        name = std::string(outer->name) + "/" + name;
    ref.name = name;
    const uint32_t index = Intern(ref);
    // The reference itself identifies the class by image and names only; the pointer is kept aside
    // for InfoOf.
    m_LoadedOfRef[index] = handle.loaded;
    return index;
}

uint32_t Writer::Wrap(uint32_t kind, uint32_t inner)
{
    TypeRef ref;
    ref.kind = kind;
    ref.a = inner;
    return Intern(ref);
}

// Leaves out untouched when the class is not found.
bool Writer::CorlibClass(const char* name, const Scope& scope, uint32_t& out)
{
    ClassHandle handle;
    if (!FindTop("System", name, scope, handle))
        return Fail(std::string("the class library lacks System.") + name);
    out = RefOf(handle);
    return true;
}

// Tries a plain name as a method generic parameter, then as a class generic parameter, then as a
// keyword, and last as a class. The array and by-reference parts of the text are wrapped around
// the result at the end. Calls itself for generic arguments, and sets out only on success.
bool Writer::ResolveType(const TypeText& text, const Scope& scope, uint32_t& out)
{
    uint32_t ref = kNone;
    // A name with a dot or slash is qualified and cannot be a generic parameter or keyword.
    const bool simple = text.name.find_first_of("./") == std::string::npos;
    if (simple && text.arguments.empty())
    {
        if (scope.methodGenerics != nullptr)
        {
            for (size_t i = 0; i < scope.methodGenerics->size(); ++i)
            {
                if ((*scope.methodGenerics)[i] == text.name)
                {
                    TypeRef parameter;
                    // Identified by class, method ordinal and position, so the T of one method
                    // differs from the T of another.
                    parameter.kind = kTypeReferenceMethodParameter;
                    parameter.a = static_cast<uint32_t>(scope.model);
                    parameter.b = static_cast<uint32_t>(scope.method);
                    parameter.c = static_cast<uint32_t>(i);
                    ref = Intern(parameter);
                }
            }
        }
        // Runs only if no method parameter matched, so a method's T hides a T of its class.
        if (ref == kNone && scope.model >= 0)
        {
            const std::vector<std::string>& generics = m_Models[static_cast<size_t>(scope.model)].text.genericParameters;
            for (size_t i = 0; i < generics.size(); ++i)
            {
                if (generics[i] == text.name)
                {
                    TypeRef parameter;
                    parameter.kind = kTypeReferenceClassParameter;
                    parameter.a = static_cast<uint32_t>(scope.model);
                    parameter.b = static_cast<uint32_t>(i);
                    ref = Intern(parameter);
                }
            }
        }
        if (ref == kNone)
        {
            for (const Keyword& keyword : kKeywords)
            {
                if (text.name == keyword.word && !CorlibClass(keyword.name, scope, ref))
                    return false;
            }
        }
    }
    if (ref == kNone)
    {
        ClassHandle handle;
        // The number of arguments is part of the lookup. If the search has already left a more
        // exact message in m_Error, that one is kept instead of "unknown type".
        if (!FindClass(text.name, text.arguments.size(), scope, handle))
            return Fail(m_Error.empty() ? "unknown type \"" + FormatTypeText(text) + "\"" : m_Error);
        ref = RefOf(handle);
        if (!text.arguments.empty())
        {
            std::vector<uint32_t> arguments;
            // True while the text still looks like the class naming itself. This needs the scope's
            // own class and, in the loop, its own parameters in their own positions: inside Foo<K,
            // V>, Foo<V, K> is an ordinary instance because V has position 1, not 0.
            bool open = handle.model >= 0 && handle.model == scope.model;
            for (size_t i = 0; i < text.arguments.size(); ++i)
            {
                uint32_t argument = kNone;
                if (!ResolveType(text.arguments[i], scope, argument))
                    return false;
                if (m_Refs[argument].kind == kTypeReferenceByRef)
                    return Fail("a generic argument cannot be by reference");
                const TypeRef& resolved = m_Refs[argument];
                open = open && resolved.kind == kTypeReferenceClassParameter && resolved.a == static_cast<uint32_t>(scope.model) &&
                       resolved.b == i;
                arguments.push_back(argument);
            }
            // Inside Foo<T>, Foo<T> is the definition itself.
            if (!open)
            {
                TypeRef instance;
                instance.kind = kTypeReferenceGenericInstance;
                instance.a = ref;
                // Read after the arguments are resolved, because nested instances such as the
                // inner one in Foo<Bar<int>> append their own lists during that step.
                instance.b = static_cast<uint32_t>(m_TypeLists.size());
                instance.c = static_cast<uint32_t>(arguments.size());
                // The list is keyed by content so equal instances intern once.
                auto list = m_TypeListIndex.find(arguments);
                if (list != m_TypeListIndex.end())
                {
                    // Reusing the old start makes the whole TypeRef equal to the earlier one,
                    // since b takes part in the comparison.
                    instance.b = list->second;
                }
                else
                {
                    m_TypeListIndex.emplace(arguments, instance.b);
                    m_TypeLists.insert(m_TypeLists.end(), arguments.begin(), arguments.end());
                }
                ref = Intern(instance);
            }
        }
    }
    // Each rank adds one more layer, so rank 2 is an array of arrays. After the first round ref is
    // an array, so the void test can only fail in that round.
    for (uint32_t i = 0; i < text.arrayRank; ++i)
    {
        if (IsVoid(ref))
            return Fail("there are no arrays of void");
        ref = Wrap(kTypeReferenceArray, ref);
    }
    // Applied last: a by-reference array is a reference to the array, not an array of references.
    if (text.byRef)
        ref = Wrap(kTypeReferenceByRef, ref);
    out = ref;
    return true;
}

// Arrays, by-reference types and generic parameters return with known false and the other fields
// at their defaults. For a generic instance the answer describes the definition and says nothing
// of the arguments.
ClassInfo Writer::InfoOf(uint32_t ref)
{
    ClassInfo info;
    const TypeRef& type = m_Refs[ref];
    if (type.kind == kTypeReferenceGenericInstance)
        return InfoOf(type.a);
    if (type.kind == kTypeReferenceDefinition)
    {
        const Model& model = m_Models[type.a];
        info.known = true;
        info.handle.model = static_cast<int>(type.a);
        info.isValueType = model.text.kind == ClassText::kStruct || model.text.kind == ClassText::kEnum;
        info.isEnum = model.text.kind == ClassText::kEnum;
        info.isInterface = model.text.kind == ClassText::kInterface;
        // For a declared enum this is kNone until ResolveBases has handled its model.
        info.underlying = model.underlying;
        // Image, namespace and nesting are checked first, so a class of one's own called Int32 is
        // not taken for the primitive.
        if (m_Images[model.image] == kCorlibImage && model.namespaze == "System" && model.declaring < 0)
            info.primitive = PrimitiveOf(model.name);
    }
    else if (type.kind == kTypeReferenceExternal)
    {
        VurdelClass* klass = m_LoadedOfRef[ref];
        info.known = true;
        info.handle.loaded = klass;
        info.isValueType = klass->isValueType;
        info.isEnum = klass->isEnum;
        info.isInterface = (klass->flags & VURDEL_TYPE_ATTRIBUTE_INTERFACE) != 0;
        // A loaded enum keeps its underlying type in elementClass. Making a reference for it can
        // add an entry to m_Refs.
        if (klass->isEnum && klass->elementClass != nullptr)
        {
            ClassHandle underlying;
            underlying.loaded = klass->elementClass;
            info.underlying = RefOf(underlying);
        }
        if (std::strcmp(klass->image->name, kCorlibImage) == 0 && std::strcmp(klass->namespaze, "System") == 0 && klass->declaringType == nullptr)
            info.primitive = PrimitiveOf(klass->name);
    }
    return info;
}

// Compares the simple name alone; callers check that the class is a top-level one in System of the
// class library.
Primitive Writer::PrimitiveOf(const std::string& name)
{
    for (const PrimitiveEntry& entry : kPrimitives)
    {
        if (name == entry.name)
            return entry.kind;
    }
    return Primitive::kNone;
}

// The kind alone is not enough: kSigned covers SByte with 1 byte up to Int64 with 8. A pair not in
// the table gives 0, the same as String or Object.
uint32_t Writer::PrimitiveSize(Primitive kind, const std::string& name)
{
    for (const PrimitiveEntry& entry : kPrimitives)
    {
        if (entry.kind == kind && name == entry.name)
            return entry.size;
    }
    return 0;
}

// Meant for messages, not for lookup: it leaves out the namespace and the arguments of a generic
// instance.
std::string Writer::NameOfRef(uint32_t ref)
{
    const TypeRef& type = m_Refs[ref];
    switch (type.kind)
    {
        case kTypeReferenceDefinition: return m_Models[type.a].name;
        case kTypeReferenceExternal: return type.name;
        case kTypeReferenceArray: return NameOfRef(type.a) + "[]";
        case kTypeReferenceByRef: return NameOfRef(type.a) + "&";
        case kTypeReferenceGenericInstance: return NameOfRef(type.a);
        default: return "a generic parameter";
    }
}

// System.Void can be a declared model or a loaded class, depending on whether the class library is
// itself being written, so both forms are recognised.
bool Writer::IsVoid(uint32_t ref)
{
    const TypeRef& type = m_Refs[ref];
    if (type.kind == kTypeReferenceDefinition)
    {
        const Model& model = m_Models[type.a];
        return m_Images[model.image] == kCorlibImage && model.namespaze == "System" && model.name == "Void";
    }
    if (type.kind == kTypeReferenceExternal)
        return type.image == kCorlibImage && type.namespaze == "System" && type.name == "Void";
    return false;
}
}
