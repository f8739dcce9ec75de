/*
 * Makes concrete classes from generic definitions by replacing type parameters with arguments in
 * the parent, interfaces, fields and methods. InflateClass finds or creates the instance for a set
 * of arguments, BuildInstance fills it in, and SubstituteType rewrites a single type, calling
 * InflateClass again for nested instances. An instance can be handed out before it is built: it
 * then waits in a pending list until BuildPendingInflations or a later call builds it. One
 * recursive lock guards the instances, the list and the deferral count.
 */
#include "PlatformLayer/Vurdel/VurdelGenerics.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "PlatformLayer/Vurdel/PermanentStorage.h"
#include "PlatformLayer/Vurdel/VurdelArrays.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelInternal.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

namespace vurdel
{
namespace
{
// An instance already given out by pointer but not filled in yet. The builder is owned here; the
// arguments point to the permanent copy made in InflateClass, so they stay valid while the entry
// waits.
struct Pending
{
    std::unique_ptr<ClassBuilder> builder;
    VurdelClass* definition;
    const VurdelType* const* arguments;
};

// Instances are made on demand by any thread; building one may make others,
// so the lock is taken again by the same thread.
struct InflationState
{
    std::recursive_mutex lock;
    // The key is the definition followed by the address of each argument type, so D with arguments
    // A and B is {D, A, B}. Types are compared by address: two VurdelType objects for one class
    // would give two instances.
    std::map<std::vector<const void*>, VurdelClass*> instances;
    std::vector<Pending> pending;
    // While this is above zero, instances are queued unless the caller needs them built at once.
    int deferrals = 0;
};

InflationState& InflationGlobals()
{
    static InflationState* state = new InflationState();
    return *state;
}

bool SetError(std::string* error, const std::string& what)
{
    return error != nullptr ? KeepFirstError(*error, what) : false;
}

// Matches type parameters of this one definition only. Parameters of generic methods have typeEnum
// MVAR and are left in place, as are the parameters of other definitions.
bool IsParameterOf(const VurdelClass* klass, const VurdelClass* definition)
{
    return klass->isGenericParameter && klass->byvalType.typeEnum == VURDEL_TYPE_VAR && klass->genericDefinition == definition;
}

// True when the type's storage size changes with the arguments: a value of
// parameter type, or an embedded value of an instance made from them.
bool LayoutDependsOn(const VurdelType* type, const VurdelClass* definition)
{
    if (type->byref)
        return false;
    const VurdelClass* klass = type->klass;
    if (IsParameterOf(klass, definition))
        return true;
    // A reference to an instance has the same size whatever its arguments, so only inflated value
    // types are looked into. For a value type Pair, a field Pair<T> depends on T and so does
    // Pair<Pair<T>>, but Pair<List<T>> does not, as it stores just a reference to the list.
    if (klass->isInflated && klass->isValueType)
    {
        for (uint32_t i = 0; i < klass->genericArgumentCount; ++i)
        {
            const VurdelClass* argument = klass->genericArguments[i]->klass;
            if (IsParameterOf(argument, definition) || (argument->isValueType && LayoutDependsOn(klass->genericArguments[i], definition)))
                return true;
        }
    }
    return false;
}

// Copies the definition member by member into the builder, substituting each type on the way, then
// builds the class. Returns false at the first type that can't be substituted, with the reason in
// error if the caller passed one.
bool BuildInstance(ClassBuilder& builder, VurdelClass* definition, const VurdelType* const* arguments, std::string* error)
{
    auto substitute = [&](const VurdelType* type, bool buildNow) { return SubstituteType(type, definition, arguments, buildNow, error); };
    VurdelClass* klass = builder.Class();
    if (definition->isValueType)
        builder.ValueType();
    if ((definition->flags & VURDEL_TYPE_ATTRIBUTE_INTERFACE) != 0)
        builder.Interface();
    if (definition->declaringType != nullptr)
        builder.NestedIn(definition->declaringType);
    builder.InflatedFrom(definition, arguments, definition->genericParameterCount);
    if (definition->parent != nullptr)
    {
        // The parent and the interfaces are requested with buildNow set, since the class is built
        // on top of them. Field and method types pass false: a pointer is enough there, and this
        // lets two generic classes name each other in their members.
        const VurdelType* parent = substitute(&definition->parent->byvalType, true);
        if (parent == nullptr)
            return false;
        builder.Parent(parent->klass);
    }
    else
    {
        builder.Parent(nullptr);
    }
    for (uint32_t i = 0; i < definition->interfaceCount; ++i)
    {
        const VurdelType* implemented = substitute(&definition->interfaces[i].interfaceClass->byvalType, true);
        if (implemented == nullptr)
            return false;
        builder.Implements(implemented->klass);
    }

    // Instance and static storage are judged apart, so a static field of type T does not disturb
    // the offsets of the instance fields. Literal fields take no part.
    bool instanceLayoutVaries = false;
    bool staticLayoutVaries = false;
    for (uint32_t i = 0; i < definition->fieldCount; ++i)
    {
        const VurdelField& field = definition->fields[i];
        if ((field.flags & VURDEL_FIELD_ATTRIBUTE_LITERAL) != 0 || !LayoutDependsOn(field.type, definition))
            continue;
        if ((field.flags & VURDEL_FIELD_ATTRIBUTE_STATIC) != 0)
            staticLayoutVaries = true;
        else
            instanceLayoutVaries = true;
    }
    for (uint32_t i = 0; i < definition->fieldCount; ++i)
    {
        const VurdelField& field = definition->fields[i];
        FieldDefinition copy;
        copy.name = field.name;
        copy.type = substitute(field.type, false);
        if (copy.type == nullptr)
            return false;
        const bool isStatic = (field.flags & VURDEL_FIELD_ATTRIBUTE_STATIC) != 0;
        // One varying field makes the offsets of its whole group unusable, because the fields
        // after it shift. If a class has an int and a T as instance fields, both get -1 here,
        // while its static fields keep the definition's offsets as long as none of them depends on
        // T.
        copy.offset = (isStatic ? staticLayoutVaries : instanceLayoutVaries) ? -1 : field.offset;
        copy.flags = field.flags;
        copy.attributes = field.attributes;
        copy.customAttributes = field.customAttributes;
        copy.attributeCount = field.attributeCount;
        copy.constant = field.constant;
        builder.Field(copy);
    }
    if (!instanceLayoutVaries)
    {
        // The definition's size holds only if no instance field varies; otherwise neither size nor
        // alignment is passed on.
        builder.InstanceSize(definition->instanceSize);
        if (definition->isValueType)
            builder.Alignment(definition->alignment);
    }
    if (!staticLayoutVaries)
        builder.StaticsSize(definition->staticFieldsSize);

    for (uint32_t i = 0; i < definition->methodCount; ++i)
    {
        const VurdelMethod* method = definition->methods[i];
        MethodDefinition copy;
        copy.name = method->name;
        copy.returnType = substitute(method->returnType, false);
        if (copy.returnType == nullptr)
            return false;
        for (uint32_t p = 0; p < method->parameterCount; ++p)
        {
            const VurdelType* type = substitute(method->parameters[p].type, false);
            if (type == nullptr)
                return false;
            copy.parameters.push_back(ParameterDefinition{method->parameters[p].name, type});
        }
        copy.flags = method->flags;
        // The instance gets the same body and invoker as the definition, so there is no separate
        // code for each set of arguments.
        copy.body = method->body;
        copy.invoker = method->invoker;
        copy.isGenericDefinition = method->isGenericDefinition;
        copy.attributes.assign(method->attributes, method->attributes + method->attributeCount);
        copy.customAttributes = method->customAttributes;
        copy.genericParameters = method->genericParameters;
        copy.genericParameterCount = method->genericParameterCount;
        builder.Method(std::move(copy));
    }
    builder.Attributes(definition->attributes, definition->customAttributes, definition->attributeCount);
    klass->flags = definition->flags;
    if (builder.Build() == nullptr)
        return SetError(error, "the instance of " + GetClassFullName(definition) + " cannot be built: " + builder.Error());
    return true;
}

bool BuildPendingLocked(InflationState& state, std::string* error)
{
    while (!state.pending.empty())
    {
        // The entry is taken off the list before it is built, because building may queue further
        // instances and so move the vector's storage. The loop goes on until those are done too,
        // newest first.
        Pending next = std::move(state.pending.back());
        state.pending.pop_back();
        if (!BuildInstance(*next.builder, next.definition, next.arguments, error))
            return false;
    }
    return true;
}
}

// Creates the placeholder class that stands for a type parameter inside a definition. It has the
// layout of a reference and is marked as initialised from the start.
VurdelClass* MakeGenericParameter(VurdelImage* image, const char* name, bool ofMethod, uint32_t position, VurdelClass* owner)
{
    VurdelClass* klass = NewPermanent<VurdelClass>();
    klass->image = image;
    klass->name = CopyPermanentString(name);
    klass->namespaze = "";
    const int32_t typeEnum = ofMethod ? VURDEL_TYPE_MVAR : VURDEL_TYPE_VAR;
    klass->byvalType.klass = klass;
    klass->byvalType.typeEnum = typeEnum;
    klass->byrefType.klass = klass;
    klass->byrefType.typeEnum = typeEnum;
    klass->byrefType.byref = true;
    // Never instantiated; laid out as a reference where a definition holds one.
    klass->flags = VURDEL_TYPE_ATTRIBUTE_PUBLIC | VURDEL_TYPE_ATTRIBUTE_ABSTRACT;
    klass->isGenericParameter = true;
    klass->genericParameterPosition = position;
    // IsParameterOf compares this owner to decide whether the parameter belongs to the definition
    // being inflated.
    klass->genericDefinition = owner;
    klass->instanceSize = static_cast<uint32_t>(kVurdelObjectHeaderSize);
    klass->fieldsEnd = klass->instanceSize;
    klass->alignment = 8;
    klass->arrayElementSize = static_cast<int32_t>(kVurdelReferenceSize);
    SetTypeHierarchy(klass);
    klass->initState = kVurdelClassInitDone;
    return klass;
}

VurdelClass* InflateClass(VurdelClass* definition, const VurdelType* const* arguments, uint32_t count, bool buildNow, std::string* error)
{
    if (definition == nullptr || !definition->isGenericDefinition || definition->isInflated)
        return SetError(error, "the class is no generic definition"), nullptr;
    if (count != definition->genericParameterCount || (count > 0 && arguments == nullptr))
        return SetError(error, GetClassFullName(definition) + " takes " + std::to_string(definition->genericParameterCount) + " type arguments"), nullptr;
    bool own = true;
    std::vector<const void*> key{definition};
    for (uint32_t i = 0; i < count; ++i)
    {
        const VurdelType* argument = arguments[i];
        // Checked for each argument before the instance is recorded, so a bad argument leaves no
        // entry in the table.
        if (argument == nullptr || argument->byref || argument->klass == nullptr || argument->typeEnum == VURDEL_TYPE_VOID)
            return SetError(error, "a type argument is missing, void or by reference"), nullptr;
        own = own && argument->klass == definition->genericParameters[i];
        key.push_back(argument);
    }
    // A definition applied to its own parameters in their own order is the definition itself, so
    // no instance is made for it.
    if (own)
        return definition;

    InflationState& state = InflationGlobals();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    auto found = state.instances.find(key);
    if (found != state.instances.end())
    {
        VurdelClass* klass = found->second;
        // A hierarchy depth above zero marks a class as built. An unbuilt one is good enough for a
        // caller that only needs the pointer.
        if (klass->typeHierarchyDepth > 0 || !buildNow)
            return klass;
        for (size_t i = 0; i < state.pending.size(); ++i)
        {
            if (state.pending[i].builder->Class() == klass)
            {
                // The caller can't wait for the queue, so this entry is built out of turn. It is
                // moved out and erased first, since BuildInstance may change the list.
                Pending next = std::move(state.pending[i]);
                state.pending.erase(state.pending.begin() + static_cast<std::ptrdiff_t>(i));
                return BuildInstance(*next.builder, next.definition, next.arguments, error) ? klass : nullptr;
            }
        }
        // Being built further up this thread's stack: a class that needs
        // itself built to be built.
        return SetError(error, GetClassFullName(definition) + " needs its own instance to be built first"), nullptr;
    }

    // The caller's array may be short-lived, such as the local vector in SubstituteType, while the
    // class and a pending entry go on using the arguments.
    const VurdelType** copy = NewPermanentArray<const VurdelType*>(count);
    for (uint32_t i = 0; i < count; ++i)
        copy[i] = arguments[i];
    auto builder = std::make_unique<ClassBuilder>(definition->image, definition->namespaze, definition->name);
    VurdelClass* klass = builder->Class();
    // Recorded before it is built, so that a member type leading back to the same instance finds
    // this entry instead of starting over without end.
    state.instances.emplace(std::move(key), klass);
    const bool definitionBuilt = definition->typeHierarchyDepth > 0;
    // Built right away when the caller insists, or when the definition is complete and nothing
    // defers the work. Otherwise the instance is queued, for example because its definition is
    // still being loaded.
    if (buildNow || (definitionBuilt && state.deferrals == 0))
    {
        if (!definitionBuilt)
            return SetError(error, GetClassFullName(definition) + " is used before it is built"), nullptr;
        if (!BuildInstance(*builder, definition, copy, error))
            return nullptr;
        if (state.deferrals == 0 && !BuildPendingLocked(state, error))
            return nullptr;
        return klass;
    }
    state.pending.push_back(Pending{std::move(builder), definition, copy});
    return klass;
}

// Returns the type with the definition's parameters replaced, or the very same pointer if nothing
// in it depends on them. By-reference types stay so: a by-reference T with int as the argument
// gives int's byrefType. Null means that an array or instance class could not be made.
const VurdelType* SubstituteType(const VurdelType* type, const VurdelClass* definition, const VurdelType* const* arguments, bool buildNow,
                                 std::string* error)
{
    VurdelClass* klass = type->klass;
    if (IsParameterOf(klass, definition))
    {
        const VurdelType* argument = arguments[klass->genericParameterPosition];
        return type->byref ? &argument->klass->byrefType : &argument->klass->byvalType;
    }
    if (klass->rank > 0)
    {
        // Works from the inside out, so an array of arrays of T is rebuilt one level at a time. An
        // element class that stays the same lets the array type be returned untouched.
        const VurdelType* element = SubstituteType(&klass->elementClass->byvalType, definition, arguments, buildNow, error);
        if (element == nullptr)
            return nullptr;
        if (element->klass == klass->elementClass)
            return type;
        VurdelClass* arrayClass = MakeArrayClass(element->klass, Corlib().array, true);
        if (arrayClass == nullptr)
            return SetError(error, "no array class of " + GetClassFullName(element->klass)), nullptr;
        return type->byref ? &arrayClass->byrefType : &arrayClass->byvalType;
    }
    if (klass->isInflated)
    {
        std::vector<const VurdelType*> substituted;
        bool changed = false;
        for (uint32_t i = 0; i < klass->genericArgumentCount; ++i)
        {
            // Arguments are only needed as pointers for the key, so they are not forced to be
            // built; buildNow applies to the outer instance alone.
            const VurdelType* argument = SubstituteType(klass->genericArguments[i], definition, arguments, false, error);
            if (argument == nullptr)
                return nullptr;
            // Comparing addresses works because an unaffected type comes back as the same pointer.
            changed = changed || argument != klass->genericArguments[i];
            substituted.push_back(argument);
        }
        if (!changed)
            return type;
        VurdelClass* instance = InflateClass(klass->genericDefinition, substituted.data(), static_cast<uint32_t>(substituted.size()), buildNow, error);
        if (instance == nullptr)
            return nullptr;
        return type->byref ? &instance->byrefType : &instance->byvalType;
    }
    return type;
}

// While such an object lives, InflateClass queues what need not be built at once. Deferrals may
// nest, as they are counted.
InflationDeferral::InflationDeferral()
{
    InflationState& state = InflationGlobals();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    ++state.deferrals;
}

InflationDeferral::~InflationDeferral()
{
    InflationState& state = InflationGlobals();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    // Ending the deferral builds nothing by itself; BuildPendingInflations does that.
    --state.deferrals;
}

bool BuildPendingInflations(std::string& error)
{
    InflationState& state = InflationGlobals();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    // Stops at the first instance that fails, leaving the rest in the list and the reason in
    // error.
    return BuildPendingLocked(state, &error);
}

void DiscardPendingInflations()
{
    InflationState& state = InflationGlobals();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    // Destroys the waiting builders without running them.
    state.pending.clear();
}
}
