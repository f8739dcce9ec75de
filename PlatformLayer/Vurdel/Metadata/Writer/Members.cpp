/*
 * Turns each parsed class into a filled-in model: ResolveBases settles its attributes, parent and
 * interfaces, and ResolveMembers its fields and methods. Both walk m_Models and write their
 * results back there, with types held as indices made by ResolveType or CorlibClass. ResolveBases
 * has to finish for the models before ResolveMembers starts, because the members of an enum take
 * the underlying type it found. Enums and delegates get generated members instead of declared
 * ones. A check that fails reports through FailIn and ends the phase, which leaves the remaining
 * models unfilled.
 */
#include "PlatformLayer/Vurdel/Metadata/Writer/WriterState.h"

namespace vurdel::metadata::writer
{
namespace
{
// Element-type codes of the class library's own types.
struct TypeCodeEntry
{
    const char* name;
    int32_t code;
};

// Looked up by simple name only, so the caller first makes sure that the class is a top-level one
// in System of the class library. A class without an entry, such as Array, keeps type code 0.
constexpr TypeCodeEntry kTypeCodes[] = {
    {"Object", VURDEL_TYPE_OBJECT}, {"Void", VURDEL_TYPE_VOID},     {"Boolean", VURDEL_TYPE_BOOLEAN}, {"Char", VURDEL_TYPE_CHAR},
    {"SByte", VURDEL_TYPE_I1},      {"Byte", VURDEL_TYPE_U1},       {"Int16", VURDEL_TYPE_I2},        {"UInt16", VURDEL_TYPE_U2},
    {"Int32", VURDEL_TYPE_I4},      {"UInt32", VURDEL_TYPE_U4},     {"Int64", VURDEL_TYPE_I8},        {"UInt64", VURDEL_TYPE_U8},
    {"Single", VURDEL_TYPE_R4},     {"Double", VURDEL_TYPE_R8},     {"String", VURDEL_TYPE_STRING},   {"IntPtr", VURDEL_TYPE_I},
    {"UIntPtr", VURDEL_TYPE_U},
};
}

// A generic instance answers for its definition, since InfoOf looks through it. An array,
// by-reference type or generic parameter is not known to InfoOf and so counts as no interface.
bool Writer::IsInterfaceRef(uint32_t ref)
{
    const ClassInfo info = InfoOf(ref);
    return info.known && info.isInterface;
}

// Asks about other models only through their parsed text, never through flags or parents set here,
// so a class may name a base that comes later in m_Models.
bool Writer::ResolveBases()
{
    for (size_t i = 0; i < m_Models.size(); ++i)
    {
        Model& model = m_Models[i];
        const int index = static_cast<int>(i);
        const ClassText& text = model.text;
        Scope scope;
        // With no method in the scope, names resolve as the class itself sees them, its own
        // generic parameters included.
        scope.model = index;
        const bool nestedClass = model.declaring >= 0;
        const uint32_t modifiers = text.modifiers;

        // Type attributes.
        uint32_t flags = 0;
        if (nestedClass)
        {
            if ((modifiers & kModifierPublic) != 0)
                flags = VURDEL_TYPE_ATTRIBUTE_NESTED_PUBLIC;
            else if ((modifiers & kModifierProtected) != 0)
                flags = 4;
            else if ((modifiers & kModifierInternal) != 0)
                flags = 5;
            else
                flags = 3;
        }
        else if ((modifiers & (kModifierPrivate | kModifierProtected)) != 0)
        {
            // Only a nested class can be narrower than internal. A top-level class with no access
            // modifier passes and counts as internal, with no visibility bit set.
            return FailIn(index, "a top-level class is public or internal");
        }
        else
        {
            flags = (modifiers & kModifierPublic) != 0 ? static_cast<uint32_t>(VURDEL_TYPE_ATTRIBUTE_PUBLIC) : 0u;
        }
        if ((modifiers & kModifierAbstract) != 0)
            flags |= VURDEL_TYPE_ATTRIBUTE_ABSTRACT;
        if ((modifiers & kModifierSealed) != 0)
            flags |= VURDEL_TYPE_ATTRIBUTE_SEALED;
        // Metadata has no static bit for types: abstract forbids instances and sealed forbids
        // subclasses, which together make a static class.
        if ((modifiers & kModifierStatic) != 0)
            flags |= VURDEL_TYPE_ATTRIBUTE_ABSTRACT | VURDEL_TYPE_ATTRIBUTE_SEALED;
        // Structs, enums and delegates are sealed whether or not the text says so, and an
        // interface is always abstract. A plain class adds nothing and leaves model.kind at 0.
        switch (text.kind)
        {
            case ClassText::kInterface:
                flags |= VURDEL_TYPE_ATTRIBUTE_INTERFACE | VURDEL_TYPE_ATTRIBUTE_ABSTRACT;
                model.kind = kTypeKindInterface;
                break;
            case ClassText::kStruct:
                flags |= VURDEL_TYPE_ATTRIBUTE_SEALED;
                model.kind = kTypeKindValueType;
                break;
            case ClassText::kEnum:
                flags |= VURDEL_TYPE_ATTRIBUTE_SEALED;
                model.kind = kTypeKindValueType | kTypeKindEnum;
                break;
            case ClassText::kDelegate:
                flags |= VURDEL_TYPE_ATTRIBUTE_SEALED;
                model.kind = kTypeKindDelegate;
                break;
            case ClassText::kClass:
                break;
        }
        const bool isCorlib = m_Images[model.image] == kCorlibImage;
        // The same name in another image or namespace, or nested in another class, is an ordinary
        // type and must not get a built-in type code.
        if (isCorlib && model.namespaze == "System" && !nestedClass)
        {
            for (const TypeCodeEntry& entry : kTypeCodes)
            {
                if (model.name == entry.name)
                    model.typeCode = static_cast<uint32_t>(entry.code);
            }
        }

        // Parent and interfaces.
        std::vector<uint32_t> bases;
        for (const TypeText& base : text.bases)
        {
            uint32_t ref = kNone;
            if (!ResolveType(base, scope, ref))
                return FailIn(index, m_Error);
            // What passes is a definition, a loaded class or a generic instance, the three kinds
            // InfoOf can describe, so the interface tests below have a real answer.
            if (m_Refs[ref].kind == kTypeReferenceByRef || m_Refs[ref].kind == kTypeReferenceArray ||
                m_Refs[ref].kind == kTypeReferenceClassParameter || m_Refs[ref].kind == kTypeReferenceMethodParameter)
                return FailIn(index, "a base type is a class or an interface");
            bases.push_back(ref);
        }
        // System.Object is the one class left without a parent. Without this exception it would be
        // given itself as its base.
        const bool isRoot = isCorlib && model.namespaze == "System" && model.name == "Object" && !nestedClass;
        // Index of the first base that has to be an interface. It stays 0 unless the branches
        // below use up bases for something else.
        size_t firstInterface = 0;
        // The base list of an enum names its storage type, not its parent. For "enum Foo : byte",
        // underlying becomes System.Byte and parent System.Enum; with no list, underlying is
        // System.Int32.
        if (text.kind == ClassText::kEnum)
        {
            if (!bases.empty())
            {
                model.underlying = bases[0];
                const ClassInfo info = InfoOf(bases[0]);
                // Boolean and Char have primitive kinds of their own, so they are refused here
                // along with String, the floating-point types and non-primitives.
                if (info.primitive != Primitive::kSigned && info.primitive != Primitive::kUnsigned)
                    return FailIn(index, "the underlying type of an enum is an integer type");
            }
            else if (!CorlibClass("Int32", scope, model.underlying))
            {
                return FailIn(index, m_Error);
            }
            firstInterface = bases.size();
            if (!CorlibClass("Enum", scope, model.parent))
                return FailIn(index, m_Error);
        }
        else if (text.kind == ClassText::kClass && !bases.empty() && !IsInterfaceRef(bases[0]))
        {
            model.parent = bases[0];
            firstInterface = 1;
        }
        else if (text.kind == ClassText::kClass && !isRoot)
        {
            if (!CorlibClass("Object", scope, model.parent))
                return FailIn(index, m_Error);
        }
        else if (text.kind == ClassText::kStruct && !CorlibClass("ValueType", scope, model.parent))
        {
            return FailIn(index, m_Error);
        }
        else if (text.kind == ClassText::kDelegate && !CorlibClass("MulticastDelegate", scope, model.parent))
        {
            return FailIn(index, m_Error);
        }
        for (size_t b = firstInterface; b < bases.size(); ++b)
        {
            if (!IsInterfaceRef(bases[b]))
                return FailIn(index, "\"" + FormatTypeText(text.bases[b]) + "\" is not an interface");
            model.interfaces.push_back(bases[b]);
        }
        model.flags = flags;
    }
    return true;
}

// The first match in the order public, protected, internal, private decides, and only protected
// looks at a second modifier: "protected internal" gives 5, "protected" alone 4. Fields and
// methods share these values; defaultAccess applies when no access modifier is written.
uint32_t Writer::AccessFlags(uint32_t modifiers, uint32_t defaultAccess)
{
    if ((modifiers & kModifierPublic) != 0)
        return 6;
    if ((modifiers & kModifierProtected) != 0)
        return (modifiers & kModifierInternal) != 0 ? 5 : 4;
    if ((modifiers & kModifierInternal) != 0)
        return 3;
    if ((modifiers & kModifierPrivate) != 0)
        return 1;
    return defaultAccess;
}

// Stops at the first model that fails; the error is already recorded by then.
bool Writer::ResolveMembers()
{
    for (size_t i = 0; i < m_Models.size(); ++i)
    {
        if (!ResolveMembersOf(static_cast<int>(i)))
            return false;
    }
    return true;
}

// Parses and resolves each declared member, checks it, and appends it to the model only once it
// has passed, in declaration order.
bool Writer::ResolveMembersOf(int index)
{
    // The reference is held while other types are resolved, so nothing called from here may add to
    // m_Models.
    Model& model = m_Models[static_cast<size_t>(index)];
    const CollectedClass& source = *model.source;
    Scope scope;
    scope.model = index;
    const bool isInterface = model.text.kind == ClassText::kInterface;

    // Their members follow entirely from the class text, so a declared field or method would have
    // no place among the generated ones.
    if (model.text.kind == ClassText::kEnum || model.text.kind == ClassText::kDelegate)
    {
        if (!source.fields.empty() || !source.methods.empty())
            return FailIn(index, "enums and delegates declare no members of their own");
        return model.text.kind == ClassText::kEnum ? AddEnumMembers(index) : AddDelegateMembers(index);
    }

    for (const FieldDeclaration& declaration : source.fields)
    {
        FieldModel field;
        // Points into the collected class, whose field and method lists must therefore stay
        // unchanged for as long as the models are used.
        field.source = &declaration;
        std::string error;
        if (!ParseFieldText(declaration.signature, field.text, error))
            return FailIn(index, error);
        if (!ResolveType(field.text.type, scope, field.type))
            return FailIn(index, "field " + field.text.name + ": " + m_Error);
        // A by-reference type is refused for fields only; method parameters and return types may
        // have one.
        if (IsVoid(field.type) || m_Refs[field.type].kind == kTypeReferenceByRef)
            return FailIn(index, "field " + field.text.name + " cannot be void or by reference");
        const uint32_t modifiers = field.text.modifiers;
        const bool isConst = (modifiers & kModifierConst) != 0;
        // A const field is static without saying so, which is how metadata represents a literal.
        const bool isStatic = (modifiers & kModifierStatic) != 0 || isConst;
        field.flags = AccessFlags(modifiers, VURDEL_FIELD_ATTRIBUTE_PRIVATE);
        if (isStatic)
            field.flags |= VURDEL_FIELD_ATTRIBUTE_STATIC;
        if ((modifiers & kModifierReadOnly) != 0)
            field.flags |= VURDEL_FIELD_ATTRIBUTE_INIT_ONLY;
        // A constant lives in the metadata only, so binding it to a real member is an error. Its
        // value is converted to the field's declared type, which is why the type is resolved
        // first.
        if (isConst)
        {
            field.flags |= VURDEL_FIELD_ATTRIBUTE_LITERAL | kFieldAttributeHasDefault;
            if (declaration.storage != FieldStorage::kNone)
                return FailIn(index, "constant " + field.text.name + " has no storage");
            field.hasConstant = true;
            if (!ConvertValue(field.text.value, field.type, scope, field.constant))
                return FailIn(index, "constant " + field.text.name + ": " + m_Error);
        }
        else if (declaration.storage == FieldStorage::kStatic && !isStatic)
        {
            return FailIn(index, "field " + field.text.name + " is bound to a static member but not declared static");
        }
        else if (declaration.storage == FieldStorage::kInstance && isStatic)
        {
            return FailIn(index, "static field " + field.text.name + " is bound to an instance member");
        }
        if (isInterface && !isConst)
            return FailIn(index, "interfaces have no fields");
        field.offset = declaration.offset;
        field.native = declaration.native;
        model.fields.push_back(std::move(field));
    }

    for (size_t m = 0; m < source.methods.size(); ++m)
    {
        const MethodDeclaration& declaration = source.methods[m];
        MethodModel method;
        method.source = &declaration;
        std::string error;
        if (!ParseMethodText(declaration.signature, method.text, error))
            return FailIn(index, error);
        const std::string& name = method.text.name;
        // The method sees the class scope plus its own generic parameters, which ResolveType tries
        // first. methodGenerics points into the local method, whose text is moved away at the end
        // of the iteration, so this scope must not outlive it.
        Scope methodScope = scope;
        // Each pass appends exactly one method or fails, so m is also the method's index in
        // model.methods.
        methodScope.method = static_cast<int>(m);
        methodScope.methodGenerics = &method.text.genericParameters;
        if (!ResolveType(method.text.returnType, methodScope, method.returnType))
            return FailIn(index, "method " + name + ": " + m_Error);
        for (const ParameterText& parameter : method.text.parameters)
        {
            uint32_t type = kNone;
            if (!ResolveType(parameter.type, methodScope, type))
                return FailIn(index, "method " + name + ": " + m_Error);
            // Void is refused for parameters only; as a return type it is the normal way to return
            // nothing.
            if (IsVoid(type))
                return FailIn(index, "method " + name + ": a parameter cannot be void");
            method.parameters.push_back(type);
        }
        if (!MethodFlags(index, method, isInterface))
            return false;
        model.methods.push_back(std::move(method));
    }
    return true;
}

// Translates the modifiers to flag bits first and checks the combinations afterwards, since some
// checks read the combined bits. It then picks the code number, and it stores code and flags in
// the method only when the checks before them have passed.
bool Writer::MethodFlags(int index, MethodModel& method, bool isInterface)
{
    const uint32_t modifiers = method.text.modifiers;
    const std::string& name = method.text.name;
    const bool isStatic = (modifiers & kModifierStatic) != 0;
    uint32_t flags = AccessFlags(modifiers, isInterface ? VURDEL_METHOD_ATTRIBUTE_PUBLIC : VURDEL_METHOD_ATTRIBUTE_PRIVATE);
    flags |= kMethodAttributeHideBySig;
    if (isStatic)
        flags |= VURDEL_METHOD_ATTRIBUTE_STATIC;
    // Interface methods are abstract and virtual without any modifier, and public by default
    // through the access value above.
    if ((modifiers & kModifierAbstract) != 0 || isInterface)
        flags |= VURDEL_METHOD_ATTRIBUTE_ABSTRACT | VURDEL_METHOD_ATTRIBUTE_VIRTUAL | VURDEL_METHOD_ATTRIBUTE_NEW_SLOT;
    if ((modifiers & kModifierVirtual) != 0)
        flags |= VURDEL_METHOD_ATTRIBUTE_VIRTUAL | VURDEL_METHOD_ATTRIBUTE_NEW_SLOT;
    // No new-slot bit here: an override takes over the slot of the inherited method, whereas
    // virtual and abstract methods open a new one.
    if ((modifiers & kModifierOverride) != 0)
        flags |= VURDEL_METHOD_ATTRIBUTE_VIRTUAL;
    if ((modifiers & kModifierSealed) != 0)
        flags |= VURDEL_METHOD_ATTRIBUTE_FINAL;
    if ((modifiers & kModifierReadOnly) != 0 || (modifiers & kModifierConst) != 0)
        return FailIn(index, "method " + name + ": readonly and const are for fields");
    const bool isVirtual = (flags & VURDEL_METHOD_ATTRIBUTE_VIRTUAL) != 0;
    // isVirtual already covers abstract, override and interface methods, as each of them sets the
    // virtual bit.
    if (isStatic && (isVirtual || isInterface))
        return FailIn(index, "method " + name + " cannot be static and virtual");
    if ((modifiers & kModifierSealed) != 0 && (modifiers & kModifierOverride) == 0)
        return FailIn(index, "method " + name + ": only an override can be sealed");
    // Each comparison counts as 0 or 1. "virtual override" adds up to 2 and fails; an interface
    // method with no modifier adds up to 0 and passes, though its flags are abstract and virtual.
    const int virtualKinds = ((modifiers & kModifierVirtual) != 0) + ((modifiers & kModifierOverride) != 0) + ((modifiers & kModifierAbstract) != 0);
    if (virtualKinds > 1)
        return FailIn(index, "method " + name + " is more than one of virtual, override and abstract");
    if (name == ".ctor" || name == ".cctor")
    {
        flags |= VURDEL_METHOD_ATTRIBUTE_SPECIAL_NAME | VURDEL_METHOD_ATTRIBUTE_RT_SPECIAL_NAME;
        // Fails when name and modifier disagree: a .cctor without static compares true with false,
        // a static .ctor false with true.
        if ((name == ".cctor") != isStatic)
            return FailIn(index, name == ".cctor" ? ".cctor is static" : ".ctor is an instance method");
        // Also rejects a .ctor in an interface, because interface methods got the virtual bit
        // above.
        if (isVirtual)
            return FailIn(index, "constructors are not virtual");
    }
    const MethodDeclaration& source = *method.source;
    if (source.body == nullptr)
    {
        // A generic definition may lack a body, but only the method's own generic parameters
        // count. A plain method of a generic class still needs one.
        if ((flags & VURDEL_METHOD_ATTRIBUTE_ABSTRACT) == 0 && method.text.genericParameters.empty())
            return FailIn(index, "method " + name + " has no body but is neither abstract nor a generic definition");
        method.code = kNone;
    }
    else
    {
        // Tests the flag rather than the modifier, so a body on an interface method is refused
        // too.
        if ((flags & VURDEL_METHOD_ATTRIBUTE_ABSTRACT) != 0)
            return FailIn(index, "abstract method " + name + " has a body");
        if (!isStatic && source.instanceInvoker == nullptr)
            return FailIn(index, "the body of instance method " + name + " does not take its self first");
        const Model& model = m_Models[static_cast<size_t>(index)];
        // The code number is the class's base plus the method's position in the declaration. With
        // codeBase 10, the third declared method gets 12, even if the first two have no body. The
        // subtraction is valid only because source refers to an element of that same vector.
        method.code = model.codeBase + static_cast<uint32_t>(&source - model.source->methods.data());
    }
    method.flags = flags;
    return true;
}

// Gives the enum one instance field holding its value and one literal field per named value. It
// relies on ResolveBases having set model.underlying.
bool Writer::AddEnumMembers(int index)
{
    Model& model = m_Models[static_cast<size_t>(index)];
    FieldModel value;
    value.text.name = "value__";
    value.type = model.underlying;
    value.flags = VURDEL_FIELD_ATTRIBUTE_PUBLIC | VURDEL_FIELD_ATTRIBUTE_SPECIAL_NAME | VURDEL_FIELD_ATTRIBUTE_RT_SPECIAL_NAME;
    // The value sits directly after the object header, as the only instance field.
    value.offset = static_cast<int32_t>(kVurdelObjectHeaderSize);
    model.fields.push_back(value);
    // The named values have the enum itself as their type, not its underlying type. Interning
    // returns the same index that other mentions of this enum get.
    TypeRef self;
    self.kind = kTypeReferenceDefinition;
    self.a = static_cast<uint32_t>(index);
    const uint32_t selfRef = Intern(self);
    for (const auto& [name, number] : model.text.enumValues)
    {
        FieldModel member;
        member.text.name = name;
        member.type = selfRef;
        member.flags = VURDEL_FIELD_ATTRIBUTE_PUBLIC | VURDEL_FIELD_ATTRIBUTE_STATIC | VURDEL_FIELD_ATTRIBUTE_LITERAL | kFieldAttributeHasDefault;
        member.hasConstant = true;
        member.constant.type = selfRef;
        member.constant.kind = kConstantInteger;
        // A negative number wraps to its two's complement form, so -1 is stored with all 64 bits
        // set.
        member.constant.value = static_cast<uint64_t>(number);
        model.fields.push_back(member);
    }
    return true;
}

// Gives the delegate a constructor and an Invoke method. Neither has a declaration behind it, so
// source stays null and the code field takes a fixed kCode value instead of a number counted from
// codeBase.
bool Writer::AddDelegateMembers(int index)
{
    Model& model = m_Models[static_cast<size_t>(index)];
    Scope scope;
    scope.model = index;
    MethodModel constructor;
    constructor.text.name = ".ctor";
    constructor.flags = VURDEL_METHOD_ATTRIBUTE_PUBLIC | kMethodAttributeHideBySig | VURDEL_METHOD_ATTRIBUTE_SPECIAL_NAME |
                        VURDEL_METHOD_ATTRIBUTE_RT_SPECIAL_NAME;
    constructor.code = kCodeDelegateConstructor;
    uint32_t object = kNone;
    uint32_t intPtr = kNone;
    // The chain stops at the first class that cannot be found, leaving its message in m_Error.
    if (!CorlibClass("Void", scope, constructor.returnType) || !CorlibClass("Object", scope, object) || !CorlibClass("IntPtr", scope, intPtr))
        return FailIn(index, m_Error);
    constructor.parameters = {object, intPtr};
    // Only the names are filled in. The types are the already resolved entries of
    // constructor.parameters, in the same order.
    constructor.text.parameters = {ParameterText{{}, "object"}, ParameterText{{}, "method"}};
    model.methods.push_back(constructor);

    MethodModel invoke;
    invoke.text.name = "Invoke";
    invoke.text.parameters = model.text.delegateParameters;
    invoke.flags = VURDEL_METHOD_ATTRIBUTE_PUBLIC | kMethodAttributeHideBySig | VURDEL_METHOD_ATTRIBUTE_VIRTUAL | VURDEL_METHOD_ATTRIBUTE_NEW_SLOT;
    invoke.code = kCodeDelegateInvoke;
    // Resolved in the delegate's own scope, so a generic delegate can use its type parameters in
    // its signature.
    if (!ResolveType(model.text.delegateReturn, scope, invoke.returnType))
        return FailIn(index, m_Error);
    for (const ParameterText& parameter : model.text.delegateParameters)
    {
        uint32_t type = kNone;
        if (!ResolveType(parameter.type, scope, type))
            return FailIn(index, m_Error);
        invoke.parameters.push_back(type);
    }
    model.methods.push_back(invoke);
    return true;
}
}
