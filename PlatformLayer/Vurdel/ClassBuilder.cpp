/*
 * Turns a chain of declarations into a finished class record. The chained calls set flags on the
 * record or collect fields, methods and interfaces; Build() then settles the base class, lays out
 * instance and static fields, and derives the methods, the virtual table and the interface maps,
 * each from what earlier steps stored. SetTypeHierarchy comes near the end and marks the class as
 * built, which other builders require of base classes, interfaces and embedded value classes. A
 * broken rule goes through Fail(), which logs it, and Build() returns null. Records live in
 * permanent storage and so outlast the builder.
 */
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "PlatformLayer/Foundation/PlatformLog.h"
#include "PlatformLayer/Vurdel/PermanentStorage.h"
#include "PlatformLayer/Vurdel/VurdelCollector.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelInternal.h"

namespace vurdel
{
namespace
{
bool IsVoidType(const VurdelType* type)
{
    // A null type stands for void, while a by-ref void is a pointer and so not void.
    return type == nullptr || (type->typeEnum == VURDEL_TYPE_VOID && !type->byref);
}

// Fields and parameters of this type hold a managed pointer.
bool IsReferenceType(const VurdelType* type)
{
    // By-ref types are left out, so a by-ref field takes a reference's space but is not listed
    // among the reference offsets.
    return !type->byref && !type->klass->isValueType;
}

uint32_t RoundUp(uint32_t value, uint32_t alignment)
{
    // Rounds 21 up to 24 for an alignment of 8: 28 / 8 is 3 in integer division. The alignment
    // must not be 0.
    return (value + alignment - 1) / alignment * alignment;
}

// Decides overriding and interface matching. Types are compared by address: a class's own
// byvalType or byrefType matches itself, while a separate record describing the same type would
// not. Whether both return void is compared first, since null and a void type mean the same.
bool SameSignature(const VurdelMethod* a, const VurdelMethod* b)
{
    if (std::strcmp(a->name, b->name) != 0 || a->parameterCount != b->parameterCount)
        return false;
    if (IsVoidType(a->returnType) != IsVoidType(b->returnType))
        return false;
    if (!IsVoidType(a->returnType) && a->returnType != b->returnType)
        return false;
    for (uint32_t i = 0; i < a->parameterCount; ++i)
    {
        if (a->parameters[i].type != b->parameters[i].type)
            return false;
    }
    return true;
}

template <typename T>
T* CopyToPermanent(const std::vector<T>& items)
{
    // The copy outlives the vector and the builder, so class records can keep the pointer.
    T* copy = NewPermanentArray<T>(items.size());
    std::copy(items.begin(), items.end(), copy);
    return copy;
}

VurdelClass* const* CopyClassList(const std::vector<VurdelClass*>& classes, uint32_t& count)
{
    count = static_cast<uint32_t>(classes.size());
    return CopyToPermanent(classes);
}

bool IsBuilt(const VurdelClass* klass)
{
    // SetTypeHierarchy gives even a class without a parent depth 1, so 0 means not built yet.
    return klass->typeHierarchyDepth > 0;
}
}

std::vector<ParameterDefinition> MakeParameters(std::initializer_list<const VurdelType*> types)
{
    std::vector<ParameterDefinition> parameters;
    parameters.reserve(types.size());
    for (const VurdelType* type : types)
        parameters.push_back(ParameterDefinition{nullptr, type});
    return parameters;
}

MethodDefinition AbstractMethod(const char* name, const VurdelType* returnType, std::initializer_list<const VurdelType*> parameterTypes)
{
    MethodDefinition definition;
    definition.name = name;
    definition.returnType = returnType;
    definition.parameters = MakeParameters(parameterTypes);
    definition.flags = VURDEL_METHOD_ATTRIBUTE_PUBLIC | VURDEL_METHOD_ATTRIBUTE_VIRTUAL | VURDEL_METHOD_ATTRIBUTE_ABSTRACT;
    return definition;
}

// Lists the ancestors from the root down to the class itself. A root gets depth 1 and [root]; its
// child gets depth 2 and [root, child]. A class of depth d is thus an ancestor of another, or the
// same class, exactly when it stands at index d - 1 of the other's list. The parent's own
// hierarchy must be set first, as it is copied here.
void SetTypeHierarchy(VurdelClass* klass)
{
    const VurdelClass* parent = klass->parent;
    const uint32_t depth = parent != nullptr ? parent->typeHierarchyDepth + 1 : 1;
    VurdelClass** hierarchy = NewPermanentArray<VurdelClass*>(depth);
    for (uint32_t i = 0; i + 1 < depth; ++i)
        hierarchy[i] = parent->typeHierarchy[i];
    hierarchy[depth - 1] = klass;
    klass->typeHierarchy = hierarchy;
    klass->typeHierarchyDepth = depth;
}

// Looks at the class's own methods in declaration order, and not at its base classes. A negative
// parameterCount accepts whichever overload comes first.
const VurdelMethod* FindMethod(const VurdelClass* klass, const char* name, int32_t parameterCount)
{
    if (klass == nullptr || name == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < klass->methodCount; ++i)
    {
        const VurdelMethod* method = klass->methods[i];
        if (std::strcmp(method->name, name) == 0 && (parameterCount < 0 || method->parameterCount == static_cast<uint32_t>(parameterCount)))
            return method;
    }
    return nullptr;
}

ClassBuilder::ClassBuilder(VurdelImage* image, const char* namespaze, const char* name)
{
    // Allocated at once, so Type() and ByRefType() can be used in declarations before Build(), for
    // instance for a field of the class's own type.
    m_Class = NewPermanent<VurdelClass>();
    m_Class->image = image;
    m_Class->name = CopyPermanentString(name);
    m_Class->namespaze = CopyPermanentString(namespaze);
    m_Class->byvalType.klass = m_Class;
    m_Class->byvalType.typeEnum = VURDEL_TYPE_CLASS;
    m_Class->byrefType.klass = m_Class;
    m_Class->byrefType.typeEnum = VURDEL_TYPE_CLASS;
    m_Class->byrefType.byref = true;
    m_Class->flags = VURDEL_TYPE_ATTRIBUTE_PUBLIC;
    m_Class->alignment = 8;
}

const VurdelType* ClassBuilder::Type() const
{
    return &m_Class->byvalType;
}

const VurdelType* ClassBuilder::ByRefType() const
{
    return &m_Class->byrefType;
}

ClassBuilder& ClassBuilder::Parent(VurdelClass* parent)
{
    m_Class->parent = parent;
    // Tells a null parent given on purpose from none given; in the second case Build() picks the
    // default base.
    m_ParentSet = true;
    return *this;
}

ClassBuilder& ClassBuilder::Flags(uint32_t typeAttributes)
{
    m_Class->flags |= typeAttributes;
    return *this;
}

ClassBuilder& ClassBuilder::NestedIn(VurdelClass* declaringType)
{
    m_Class->declaringType = declaringType;
    if (declaringType != nullptr)
    {
        // A nested class takes the outer namespace, and nested-public replaces the visibility bits
        // instead of being added to them.
        m_Class->namespaze = declaringType->namespaze;
        m_Class->flags = (m_Class->flags & ~VURDEL_TYPE_ATTRIBUTE_VISIBILITY_MASK) | VURDEL_TYPE_ATTRIBUTE_NESTED_PUBLIC;
    }
    return *this;
}

ClassBuilder& ClassBuilder::ValueType()
{
    m_Class->isValueType = true;
    m_Class->flags |= VURDEL_TYPE_ATTRIBUTE_SEALED;
    // A specific type code set earlier with TypeCode() stays.
    if (!m_TypeCodeSet)
        TypeCode(VURDEL_TYPE_VALUETYPE);
    return *this;
}

ClassBuilder& ClassBuilder::Enum(VurdelClass* underlyingClass)
{
    ValueType();
    m_Class->isEnum = true;
    m_Class->elementClass = underlyingClass;
    // The field sits right after the object header, where the bytes of the value start.
    if (underlyingClass != nullptr)
        Field("value__", &underlyingClass->byvalType, static_cast<int32_t>(kVurdelObjectHeaderSize),
              VURDEL_FIELD_ATTRIBUTE_PUBLIC | VURDEL_FIELD_ATTRIBUTE_SPECIAL_NAME | VURDEL_FIELD_ATTRIBUTE_RT_SPECIAL_NAME);
    return *this;
}

ClassBuilder& ClassBuilder::Interface()
{
    m_Class->flags |= VURDEL_TYPE_ATTRIBUTE_INTERFACE | VURDEL_TYPE_ATTRIBUTE_ABSTRACT;
    // An explicit null parent, so that Build() does not give the interface the default base class.
    return Parent(nullptr);
}

ClassBuilder& ClassBuilder::Abstract()
{
    m_Class->flags |= VURDEL_TYPE_ATTRIBUTE_ABSTRACT;
    return *this;
}

ClassBuilder& ClassBuilder::InstanceSize(uint32_t size)
{
    // 0 means that the size is computed. A larger size pads the instance; one too small for the
    // fields fails in Build().
    m_ExplicitSize = size;
    return *this;
}

ClassBuilder& ClassBuilder::Field(const char* name, const VurdelType* type, int32_t offset, uint32_t flags,
                                  std::initializer_list<VurdelClass*> attributes)
{
    FieldDefinition definition;
    definition.name = name;
    definition.type = type;
    definition.offset = offset;
    // The static bit is stripped, so flags passed here cannot move the field to the statics.
    definition.flags = flags & ~VURDEL_FIELD_ATTRIBUTE_STATIC;
    definition.attributes = CopyClassList(std::vector<VurdelClass*>(attributes), definition.attributeCount);
    return Field(definition);
}

ClassBuilder& ClassBuilder::StaticField(const char* name, const VurdelType* type, int32_t offset, uint32_t flags)
{
    FieldDefinition definition;
    definition.name = name;
    definition.type = type;
    definition.offset = offset;
    definition.flags = flags | VURDEL_FIELD_ATTRIBUTE_STATIC;
    return Field(definition);
}

ClassBuilder& ClassBuilder::Field(const FieldDefinition& definition)
{
    m_Fields.push_back(definition);
    return *this;
}

ClassBuilder& ClassBuilder::Method(MethodDefinition definition)
{
    m_Methods.push_back(std::move(definition));
    return *this;
}

ClassBuilder& ClassBuilder::Implements(VurdelClass* interfaceClass)
{
    m_Interfaces.push_back(interfaceClass);
    return *this;
}

ClassBuilder& ClassBuilder::Attribute(VurdelClass* attributeClass)
{
    m_Attributes.push_back(attributeClass);
    // customAttributes shares its count with the attribute list, so records set by Attributes() no
    // longer match once a class is added alone.
    m_CustomAttributes = nullptr;
    return *this;
}

ClassBuilder& ClassBuilder::Attributes(VurdelClass* const* attributes, const VurdelCustomAttribute* customAttributes, uint32_t count)
{
    m_Attributes.assign(attributes, attributes + count);
    m_CustomAttributes = customAttributes;
    return *this;
}

ClassBuilder& ClassBuilder::GenericDefinition()
{
    m_Class->isGenericDefinition = true;
    return *this;
}

ClassBuilder& ClassBuilder::GenericParameters(VurdelClass* const* parameters, uint32_t count)
{
    m_Class->isGenericDefinition = true;
    // The pointer is kept as given, so the caller's array must live as long as the class record.
    m_Class->genericParameters = parameters;
    m_Class->genericParameterCount = count;
    return *this;
}

ClassBuilder& ClassBuilder::InflatedFrom(VurdelClass* genericDefinition)
{
    m_Class->isInflated = true;
    m_Class->genericDefinition = genericDefinition;
    if (!m_TypeCodeSet)
        TypeCode(VURDEL_TYPE_GENERICINST);
    return *this;
}

ClassBuilder& ClassBuilder::InflatedFrom(VurdelClass* genericDefinition, const VurdelType* const* arguments, uint32_t count)
{
    InflatedFrom(genericDefinition);
    m_Class->genericArguments = arguments;
    m_Class->genericArgumentCount = count;
    return *this;
}

ClassBuilder& ClassBuilder::Alignment(uint32_t alignment)
{
    m_ExplicitAlignment = alignment;
    return *this;
}

ClassBuilder& ClassBuilder::ExactLayout()
{
    m_ExactLayout = true;
    return *this;
}

ClassBuilder& ClassBuilder::StaticsSize(uint32_t size)
{
    m_StaticsSize = size;
    return *this;
}

ClassBuilder& ClassBuilder::TypeCode(int32_t typeEnum)
{
    // The two general codes do not count as set, so between ValueType() and InflatedFrom() the
    // later call decides, while a specific code given here is left alone by both.
    m_TypeCodeSet = typeEnum != VURDEL_TYPE_VALUETYPE && typeEnum != VURDEL_TYPE_GENERICINST;
    m_Class->byvalType.typeEnum = typeEnum;
    m_Class->byrefType.typeEnum = typeEnum;
    return *this;
}

// Logs every failure but keeps the first message in m_Error, and returns false so that a check can
// end with return Fail(...).
bool ClassBuilder::Fail(const char* what)
{
    PlatformLog("Vurdel: class %s.%s: %s", m_Class->namespaze, m_Class->name, what);
    if (m_Error.empty())
        m_Error = what;
    return false;
}

// Checks that the declared fields cover the instance: sorted by offset, they may be separated by
// nothing but alignment padding. From start 16, a 4-byte field at 16 moves expected to 20; a
// reference at 24 then passes, while one at 32 fails because bytes before it belong to no field.
// It compares against instanceSize, so Build() calls it once the size is settled.
bool ClassBuilder::CheckExactLayout(uint32_t start)
{
    struct Extent
    {
        uint32_t offset;
        uint32_t size;
        uint32_t alignment;
    };
    std::vector<Extent> extents;
    for (const FieldDefinition& field : m_Fields)
    {
        if ((field.flags & (VURDEL_FIELD_ATTRIBUTE_STATIC | VURDEL_FIELD_ATTRIBUTE_LITERAL)) != 0)
            continue;
        const VurdelClass* fieldClass = field.type->klass;
        const bool embedded = !field.type->byref && fieldClass->isValueType;
        extents.push_back(Extent{static_cast<uint32_t>(field.offset),
                                 embedded ? fieldClass->instanceSize - static_cast<uint32_t>(kVurdelObjectHeaderSize) : static_cast<uint32_t>(kVurdelReferenceSize),
                                 embedded ? fieldClass->alignment : static_cast<uint32_t>(kVurdelReferenceSize)});
    }
    std::sort(extents.begin(), extents.end(), [](const Extent& a, const Extent& b) { return a.offset < b.offset; });
    uint32_t expected = start;
    for (const Extent& extent : extents)
    {
        if (extent.offset < expected)
            return Fail("two fields overlap");
        if (extent.offset > RoundUp(expected, extent.alignment))
            return Fail("bytes of the C++ struct before a field belong to no declared field");
        expected = extent.offset + extent.size;
    }
    const uint32_t alignment = m_Class->isValueType ? m_Class->alignment : static_cast<uint32_t>(kVurdelReferenceSize);
    if (RoundUp(expected, alignment) != m_Class->instanceSize)
        return Fail("the C++ struct ends with bytes that no declared field covers");
    return true;
}

// Runs once for the instance and once for the statics, placing the fields of that kind in
// declaration order. A negative offset asks for the next aligned place after the furthest end so
// far: with end at 20, a reference goes to 24 and end becomes 32. An explicit offset is kept. The
// offsets of references are gathered on the way and stored in the class.
bool ClassBuilder::LayOutFields(uint32_t start, uint32_t& end, bool isStatic)
{
    VurdelClass* klass = m_Class;
    std::vector<uint32_t> references;
    // Offsets of the base class are included, so a class's list covers the whole object.
    if (!isStatic && klass->parent != nullptr)
        references.assign(klass->parent->referenceOffsets, klass->parent->referenceOffsets + klass->parent->referenceCount);

    end = start;
    uint32_t alignment = 1;
    for (FieldDefinition& field : m_Fields)
    {
        if (field.name == nullptr || field.type == nullptr || field.type->klass == nullptr)
            return Fail("a field has no name or type");
        if (((field.flags & VURDEL_FIELD_ATTRIBUTE_STATIC) != 0) != isStatic)
            continue;
        if ((field.flags & VURDEL_FIELD_ATTRIBUTE_LITERAL) != 0)
        {
            if (!isStatic || field.constant == nullptr)
                return Fail("a literal field must be static and have a value");
            // A literal lives in its constant and takes no room in the statics.
            field.offset = -1;
            continue;
        }
        const VurdelClass* fieldClass = field.type->klass;
        const bool embedded = !field.type->byref && fieldClass->isValueType;
        // The static fields are laid out after the instance, so a value class
        // may hold static values of its own type (Vector3.zeroVector).
        if (embedded && (fieldClass == klass ? !isStatic : !IsBuilt(fieldClass)))
            return Fail("a value field's class must be built before the class that holds it");
        // A value class's instanceSize includes the object header, which an embedded value does
        // not have: with a 16-byte header, 28 means 12 bytes in place.
        const uint32_t size = embedded ? fieldClass->instanceSize - static_cast<uint32_t>(kVurdelObjectHeaderSize)
                                       : static_cast<uint32_t>(kVurdelReferenceSize);
        const uint32_t fieldAlignment = embedded ? fieldClass->alignment : static_cast<uint32_t>(kVurdelReferenceSize);
        alignment = std::max(alignment, fieldAlignment);
        if (field.offset < 0)
            field.offset = static_cast<int32_t>(RoundUp(end, fieldAlignment));
        if (static_cast<uint32_t>(field.offset) < start)
            return Fail("a field overlaps the header or the base class");
        // The maximum, because explicit offsets may come in any order.
        end = std::max(end, static_cast<uint32_t>(field.offset) + size);

        if (!embedded && IsReferenceType(field.type))
        {
            references.push_back(static_cast<uint32_t>(field.offset));
        }
        else if (embedded)
        {
            // Inner offsets count the header too. With a 16-byte header, a value field at 40 whose
            // class has a reference at 24 adds 40 + 24 - 16 = 48.
            for (uint32_t i = 0; i < fieldClass->referenceCount; ++i)
                references.push_back(static_cast<uint32_t>(field.offset) + fieldClass->referenceOffsets[i] - static_cast<uint32_t>(kVurdelObjectHeaderSize));
        }
    }
    std::sort(references.begin(), references.end());
    // Fields given the same offset can name one reference twice.
    references.erase(std::unique(references.begin(), references.end()), references.end());
    for (uint32_t offset : references)
    {
        if (offset % kVurdelReferenceSize != 0)
            return Fail("a reference field is not aligned to 8 bytes");
    }

    if (isStatic)
    {
        klass->staticReferenceOffsets = CopyToPermanent(references);
        klass->staticReferenceCount = static_cast<uint32_t>(references.size());
    }
    else
    {
        klass->referenceOffsets = CopyToPermanent(references);
        klass->referenceCount = static_cast<uint32_t>(references.size());
        // A value class with another type code, such as a generic instance, keeps the
        // constructor's 8 unless Alignment() was called.
        if (klass->isValueType && klass->byvalType.typeEnum == VURDEL_TYPE_VALUETYPE)
            klass->alignment = alignment;
    }
    return true;
}

// Checks each definition, then copies it into a permanent method record. The method list reaches
// the class only after the last definition has passed.
bool ClassBuilder::BuildMethods()
{
    VurdelClass* klass = m_Class;
    const bool isInterface = (klass->flags & VURDEL_TYPE_ATTRIBUTE_INTERFACE) != 0;
    std::vector<const VurdelMethod*> methods;
    for (MethodDefinition& definition : m_Methods)
    {
        if (definition.name == nullptr)
            return Fail("a method has no name");
        for (const ParameterDefinition& parameter : definition.parameters)
        {
            if (parameter.type == nullptr || parameter.type->klass == nullptr)
                return Fail("a method parameter has no type");
        }
        // Set before the body check below, so interface methods may be declared without these
        // flags.
        if (isInterface)
            definition.flags |= VURDEL_METHOD_ATTRIBUTE_VIRTUAL | VURDEL_METHOD_ATTRIBUTE_ABSTRACT;
        if (definition.body != nullptr && definition.invoker == nullptr)
            return Fail("a method body has no invoker");
        if (definition.body == nullptr && (definition.flags & VURDEL_METHOD_ATTRIBUTE_ABSTRACT) == 0 && !definition.isGenericDefinition)
            return Fail("a method without body must be abstract or a generic definition");
        // A negative nativeArity means that the body's parameter count is not known, and it goes
        // unchecked.
        if (definition.nativeArity >= 0 && static_cast<size_t>(definition.nativeArity) != definition.parameters.size())
            return Fail("a method body takes a different number of parameters than declared");
        const bool declaredVoid = IsVoidType(definition.returnType);
        // Compares the kind of result the native body gives with the declared return type;
        // kUnknown leaves it unchecked.
        switch (definition.nativeResult)
        {
            case NativeResultKind::kVoid:
                if (!declaredVoid)
                    return Fail("a method body returns nothing but a result is declared");
                break;
            case NativeResultKind::kReference:
                if (declaredVoid || !IsReferenceType(definition.returnType))
                    return Fail("a method body returns a reference but no reference type is declared");
                break;
            case NativeResultKind::kValue:
                if (declaredVoid || definition.returnType->byref || !definition.returnType->klass->isValueType)
                    return Fail("a method body returns a value but no value type is declared");
                break;
            case NativeResultKind::kUnknown:
                break;
        }

        VurdelMethod* method = NewPermanent<VurdelMethod>();
        method->name = CopyPermanentString(definition.name);
        method->klass = klass;
        // An omitted return type becomes the void class's type, so readers of the record find a
        // type there.
        method->returnType = definition.returnType != nullptr ? definition.returnType : &Corlib().voidClass->byvalType;
        VurdelParameter* parameters = NewPermanentArray<VurdelParameter>(definition.parameters.size());
        for (size_t i = 0; i < definition.parameters.size(); ++i)
        {
            parameters[i].name = definition.parameters[i].name != nullptr ? CopyPermanentString(definition.parameters[i].name) : "";
            parameters[i].type = definition.parameters[i].type;
        }
        method->parameters = parameters;
        method->parameterCount = static_cast<uint32_t>(definition.parameters.size());
        method->flags = definition.flags;
        // Stays -1 for methods that get no virtual slot; BuildInterfaces relies on it.
        method->slot = -1;
        method->body = definition.body;
        method->invoker = definition.invoker;
        method->isGenericDefinition = definition.isGenericDefinition;
        method->isInflated = definition.isInflated;
        method->attributes = CopyClassList(definition.attributes, method->attributeCount);
        method->customAttributes = definition.customAttributes;
        method->genericParameters = definition.genericParameters;
        method->genericParameterCount = definition.genericParameterCount;
        // Remembered here because Build() derives needsInit from it.
        if ((method->flags & VURDEL_METHOD_ATTRIBUTE_STATIC) != 0 && std::strcmp(method->name, ".cctor") == 0)
            klass->staticConstructor = method;
        methods.push_back(method);
    }
    klass->methods = CopyToPermanent(methods);
    klass->methodCount = static_cast<uint32_t>(methods.size());
    return true;
}

// Starts from the base class's table, so inherited slot numbers stay valid in derived classes. An
// override replaces its slot and a new virtual method is appended: from [A, B], a class overriding
// B and adding C gets [A, B', C], with slots 1 and 2 for its methods.
bool ClassBuilder::BuildVirtualTable()
{
    VurdelClass* klass = m_Class;
    const bool isInterface = (klass->flags & VURDEL_TYPE_ATTRIBUTE_INTERFACE) != 0;
    std::vector<const VurdelMethod*> table;
    if (klass->parent != nullptr)
        table.assign(klass->parent->vtable, klass->parent->vtable + klass->parent->vtableCount);

    int32_t interfaceSlot = 0;
    for (uint32_t i = 0; i < klass->methodCount; ++i)
    {
        VurdelMethod* method = const_cast<VurdelMethod*>(klass->methods[i]);
        if ((method->flags & VURDEL_METHOD_ATTRIBUTE_VIRTUAL) == 0 || (method->flags & VURDEL_METHOD_ATTRIBUTE_STATIC) != 0)
            continue;
        if (isInterface)
        {
            // Interface slots number the interface's own methods from 0; BuildInterfaces uses them
            // as indexes.
            method->slot = interfaceSlot++;
            continue;
        }
        int32_t slot = -1;
        if ((method->flags & VURDEL_METHOD_ATTRIBUTE_NEW_SLOT) == 0)
        {
            // From the end, so that when a new-slot method repeats an inherited signature, the
            // later slot is the one overridden.
            for (size_t s = table.size(); s-- > 0;)
            {
                if (SameSignature(table[s], method))
                {
                    slot = static_cast<int32_t>(s);
                    break;
                }
            }
        }
        if (slot < 0)
        {
            slot = static_cast<int32_t>(table.size());
            table.push_back(method);
        }
        else
        {
            table[static_cast<size_t>(slot)] = method;
        }
        method->slot = slot;
    }
    if ((klass->flags & VURDEL_TYPE_ATTRIBUTE_ABSTRACT) == 0)
    {
        // The whole table is checked, so an abstract method inherited from the base class and not
        // overridden fails too.
        for (const VurdelMethod* method : table)
        {
            if (method->body == nullptr)
                return Fail("a class that is not abstract leaves a virtual method without body");
        }
    }
    klass->vtable = CopyToPermanent(table);
    klass->vtableCount = static_cast<uint32_t>(table.size());
    return true;
}

// Maps each implemented interface's slots to the methods that carry them out. The list holds the
// interfaces named on this class and those they derive from; the base class's list is not merged
// in. The virtual table must be ready, since it is searched first.
bool ClassBuilder::BuildInterfaces()
{
    VurdelClass* klass = m_Class;
    const bool isInterface = (klass->flags & VURDEL_TYPE_ATTRIBUTE_INTERFACE) != 0;

    // Every interface named, with the interfaces those derive from.
    std::vector<VurdelClass*> all;
    // Reversed, because the stack is popped from the back: the interfaces come out in the order
    // they were named, each followed by the ones it derives from.
    std::vector<VurdelClass*> pending(m_Interfaces.rbegin(), m_Interfaces.rend());
    while (!pending.empty())
    {
        VurdelClass* interfaceClass = pending.back();
        pending.pop_back();
        if (interfaceClass == nullptr || (interfaceClass->flags & VURDEL_TYPE_ATTRIBUTE_INTERFACE) == 0 || !IsBuilt(interfaceClass))
            return Fail("an implemented interface is no built interface");
        // An interface reached by two paths is listed once.
        if (std::find(all.begin(), all.end(), interfaceClass) != all.end())
            continue;
        all.push_back(interfaceClass);
        for (uint32_t i = interfaceClass->interfaceCount; i-- > 0;)
            pending.push_back(interfaceClass->interfaces[i].interfaceClass);
    }

    VurdelInterfaceImplementation* implementations = NewPermanentArray<VurdelInterfaceImplementation>(all.size());
    for (size_t i = 0; i < all.size(); ++i)
    {
        VurdelClass* interfaceClass = all[i];
        implementations[i].interfaceClass = interfaceClass;
        if (isInterface)
            continue;
        const VurdelMethod** methods = NewPermanentArray<const VurdelMethod*>(interfaceClass->methodCount);
        for (uint32_t m = 0; m < interfaceClass->methodCount; ++m)
        {
            const VurdelMethod* wanted = interfaceClass->methods[m];
            if (wanted->slot < 0)
                continue;
            const VurdelMethod* found = nullptr;
            // The table holds the final overrides; its last matching slot wins, as in
            // BuildVirtualTable.
            for (size_t s = klass->vtableCount; s-- > 0 && found == nullptr;)
            {
                if (SameSignature(klass->vtable[s], wanted))
                    found = klass->vtable[s];
            }
            // Methods that are not virtual have no slot, so they are looked up class by class,
            // nearest first.
            for (const VurdelClass* c = klass; c != nullptr && found == nullptr; c = c->parent)
            {
                for (uint32_t k = 0; k < c->methodCount && found == nullptr; ++k)
                {
                    const VurdelMethod* candidate = c->methods[k];
                    if ((candidate->flags & VURDEL_METHOD_ATTRIBUTE_STATIC) == 0 && SameSignature(candidate, wanted))
                        found = candidate;
                }
            }
            if (found == nullptr && (klass->flags & VURDEL_TYPE_ATTRIBUTE_ABSTRACT) == 0)
                return Fail("a class does not implement every method of an interface it names");
            // May be null, but in an abstract class only.
            methods[wanted->slot] = found;
        }
        implementations[i].methods = methods;
    }
    klass->interfaces = implementations;
    klass->interfaceCount = static_cast<uint32_t>(all.size());
    return true;
}

// A failed check ends the build before the class is marked as built or registered in an image or
// outer class. A second call after a success also returns null.
VurdelClass* ClassBuilder::Build()
{
    VurdelClass* klass = m_Class;
    if (IsBuilt(klass))
    {
        Fail("built twice");
        return nullptr;
    }
    const bool isInterface = (klass->flags & VURDEL_TYPE_ATTRIBUTE_INTERFACE) != 0;
    if (!m_ParentSet)
    {
        const VurdelCorlib& corlib = Corlib();
        klass->parent = klass->isEnum ? corlib.enumClass : klass->isValueType ? corlib.valueType : corlib.object;
    }
    if (klass->parent != nullptr && (!IsBuilt(klass->parent) || (klass->parent->flags & VURDEL_TYPE_ATTRIBUTE_INTERFACE) != 0))
    {
        Fail("the base class must be a built class");
        return nullptr;
    }
    // ValueType() sets the sealed flag, so a class declared with it cannot be a base.
    if (klass->parent != nullptr && (klass->parent->flags & VURDEL_TYPE_ATTRIBUTE_SEALED) != 0)
    {
        Fail("the base class is sealed");
        return nullptr;
    }

    // Instance layout.
    const uint32_t start = klass->parent != nullptr ? klass->parent->fieldsEnd : isInterface ? 0 : static_cast<uint32_t>(kVurdelObjectHeaderSize);
    uint32_t end = start;
    if (!LayOutFields(start, end, false))
        return nullptr;
    if (klass->isValueType && m_ExplicitAlignment != 0)
        klass->alignment = m_ExplicitAlignment;
    // Kept before rounding, so a derived class may put its first field in the tail padding: with
    // fields ending at 20 and an instance size of 24, a 4-byte field goes to 20.
    klass->fieldsEnd = end;
    if (klass->isValueType)
    {
        end = RoundUp(end, klass->alignment);
        if (end == kVurdelObjectHeaderSize && klass->byvalType.typeEnum != VURDEL_TYPE_VOID)
            end += 1;  // an empty value still takes a byte
    }
    else
    {
        end = RoundUp(end, 8);
        // The base class may have an explicit size beyond its last field.
        if (klass->parent != nullptr)
            end = std::max(end, klass->parent->instanceSize);
    }
    if (m_ExplicitSize != 0)
    {
        if (m_ExplicitSize < end)
        {
            Fail("the fields do not fit in the instance size");
            return nullptr;
        }
        end = m_ExplicitSize;
    }
    klass->instanceSize = end;
    if (m_ExactLayout && !CheckExactLayout(start))
        return nullptr;
    klass->hasReferences = klass->referenceCount > 0;
    if (klass->hasReferences)
        klass->gcDescriptor = collector::MakeDescriptor(klass->referenceOffsets, klass->referenceCount, klass->instanceSize);
    klass->arrayElementSize = klass->isValueType ? static_cast<int32_t>(klass->instanceSize - kVurdelObjectHeaderSize)
                                                 : static_cast<int32_t>(kVurdelReferenceSize);
    if (!klass->isValueType)
        klass->alignment = 8;

    // Static layout.
    uint32_t staticEnd = 0;
    // After the instance, because a static field of the class's own value type needs the
    // instanceSize, alignment and reference offsets set above.
    if (!LayOutFields(0, staticEnd, true))
        return nullptr;
    if (m_StaticsSize != 0)
    {
        if (m_StaticsSize < staticEnd)
        {
            Fail("the static fields do not fit in the statics size");
            return nullptr;
        }
        staticEnd = m_StaticsSize;
    }
    klass->staticFieldsSize = staticEnd;
    if (staticEnd > 0)
    {
        klass->staticFields = collector::AllocateUncollectable(staticEnd);
        // Cleared so that static values start at zero and references at null.
        std::memset(klass->staticFields, 0, staticEnd);
    }

    // Field records in declaration order, whatever their kind.
    VurdelField* fields = NewPermanentArray<VurdelField>(m_Fields.size());
    for (size_t i = 0; i < m_Fields.size(); ++i)
    {
        const FieldDefinition& pending = m_Fields[i];
        VurdelField& field = fields[i];
        field.name = CopyPermanentString(pending.name);
        field.type = pending.type;
        field.parent = klass;
        field.offset = pending.offset;
        field.flags = pending.flags;
        field.attributes = pending.attributes;
        field.customAttributes = pending.customAttributes;
        field.attributeCount = pending.attributeCount;
        field.constant = pending.constant;
    }
    klass->fields = fields;
    klass->fieldCount = static_cast<uint32_t>(m_Fields.size());

    // In this order: the table is made from the method records, and the interface maps search the
    // table.
    if (!BuildMethods() || !BuildVirtualTable() || !BuildInterfaces())
        return nullptr;
    klass->attributes = CopyClassList(m_Attributes, klass->attributeCount);
    klass->customAttributes = m_CustomAttributes;

    const VurdelMethod* finalizer = FindOwnMethod(klass, "Finalize", 0, false);
    // Without a Finalize of its own, the class takes over its base's finalizer.
    klass->finalizer = finalizer != nullptr ? finalizer : klass->parent != nullptr ? klass->parent->finalizer : nullptr;
    // A static constructor in a base class makes this class need initialization too.
    klass->needsInit = klass->staticConstructor != nullptr || (klass->parent != nullptr && klass->parent->needsInit);
    // The release store lets a thread that loads initState with acquire see the writes made to the
    // record before it.
    std::atomic_ref<uint8_t>(klass->initState).store(klass->needsInit ? kVurdelClassInitPending : kVurdelClassInitDone, std::memory_order_release);

    // Hierarchy last: it also marks the class as built.
    SetTypeHierarchy(klass);

    if (klass->isInflated)
    {
        // Found through the generic definition only.
    }
    else if (klass->declaringType != nullptr)
    {
        VurdelClass* outer = klass->declaringType;
        // The list is replaced by a copy one longer, so a pointer to the old one still reads the
        // old entries.
        VurdelClass** nested = NewPermanentArray<VurdelClass*>(outer->nestedTypeCount + 1);
        std::copy(outer->nestedTypes, outer->nestedTypes + outer->nestedTypeCount, nested);
        nested[outer->nestedTypeCount] = klass;
        outer->nestedTypes = nested;
        ++outer->nestedTypeCount;
    }
    else if (klass->image != nullptr)
    {
        RegisterClassInImage(klass);
    }
    if (klass->staticReferenceCount > 0)
        RegisterClassWithStaticReferences(klass);
    return klass;
}
}
