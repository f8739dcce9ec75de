#include "PlatformLayer/Vurdel/Metadata/MetadataWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <queue>
#include <set>
#include <tuple>

#include "PlatformLayer/Vurdel/Metadata/MetadataFormat.h"
#include "PlatformLayer/Vurdel/Metadata/Signatures.h"
#include "PlatformLayer/Vurdel/VurdelInternal.h"
#include "Runtime/Core/Hash/XXHash.h"

namespace vurdel::metadata
{
namespace
{
constexpr const char kCorlibImage[] = "mscorlib.dll";
// Namespaces every signature sees, after its own and its image's.
constexpr const char* kDefaultUsings[] = {"System", "System.Collections", "System.Collections.Generic"};

struct Keyword
{
    const char* word;
    const char* name;
};

constexpr Keyword kKeywords[] = {
    {"void", "Void"},     {"bool", "Boolean"}, {"char", "Char"},     {"sbyte", "SByte"},   {"byte", "Byte"},
    {"short", "Int16"},   {"ushort", "UInt16"}, {"int", "Int32"},    {"uint", "UInt32"},   {"long", "Int64"},
    {"ulong", "UInt64"},  {"float", "Single"}, {"double", "Double"}, {"string", "String"}, {"object", "Object"},
};

// Element-type codes of the class library's own types.
struct TypeCodeEntry
{
    const char* name;
    int32_t code;
};

constexpr TypeCodeEntry kTypeCodes[] = {
    {"Object", VURDEL_TYPE_OBJECT}, {"Void", VURDEL_TYPE_VOID},     {"Boolean", VURDEL_TYPE_BOOLEAN}, {"Char", VURDEL_TYPE_CHAR},
    {"SByte", VURDEL_TYPE_I1},      {"Byte", VURDEL_TYPE_U1},       {"Int16", VURDEL_TYPE_I2},        {"UInt16", VURDEL_TYPE_U2},
    {"Int32", VURDEL_TYPE_I4},      {"UInt32", VURDEL_TYPE_U4},     {"Int64", VURDEL_TYPE_I8},        {"UInt64", VURDEL_TYPE_U8},
    {"Single", VURDEL_TYPE_R4},     {"Double", VURDEL_TYPE_R8},     {"String", VURDEL_TYPE_STRING},   {"IntPtr", VURDEL_TYPE_I},
    {"UIntPtr", VURDEL_TYPE_U},
};

// The primitive a corlib class is, for converting constants.
enum class Primitive
{
    kNone,
    kBoolean,
    kChar,
    kSigned,
    kUnsigned,
    kSingle,
    kDouble,
    kString,
    kObject,
    kType,
};

struct PrimitiveEntry
{
    const char* name;
    Primitive kind;
    uint32_t size;
};

constexpr PrimitiveEntry kPrimitives[] = {
    {"Boolean", Primitive::kBoolean, 1}, {"Char", Primitive::kChar, 2},      {"SByte", Primitive::kSigned, 1},
    {"Byte", Primitive::kUnsigned, 1},   {"Int16", Primitive::kSigned, 2},   {"UInt16", Primitive::kUnsigned, 2},
    {"Int32", Primitive::kSigned, 4},    {"UInt32", Primitive::kUnsigned, 4}, {"Int64", Primitive::kSigned, 8},
    {"UInt64", Primitive::kUnsigned, 8}, {"Single", Primitive::kSingle, 4},  {"Double", Primitive::kDouble, 8},
    {"String", Primitive::kString, 0},   {"Object", Primitive::kObject, 0},  {"Type", Primitive::kType, 0},
};

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;)
    {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

std::string Join(const std::vector<std::string>& parts, size_t begin, size_t end, char separator)
{
    std::string text;
    for (size_t i = begin; i < end; ++i)
    {
        if (i > begin)
            text += separator;
        text += parts[i];
    }
    return text;
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string WithArity(const std::string& name, size_t arity)
{
    return arity == 0 ? name : name + "`" + std::to_string(arity);
}

// A type reference while writing. Definitions and generic parameters name
// models (and method ordinals) until the order is known.
struct TypeRef
{
    uint32_t kind = 0;
    uint32_t a = 0;
    uint32_t b = 0;
    uint32_t c = 0;
    std::string image;  // external references
    std::string namespaze;
    std::string name;

    auto Key() const { return std::tie(kind, a, b, c, image, namespaze, name); }
    bool operator<(const TypeRef& other) const { return Key() < other.Key(); }
};

struct ConstantOut
{
    uint32_t type = kNone;
    uint32_t kind = kConstantNull;
    uint64_t value = 0;
    std::string text;
};

struct AttributeOut
{
    uint32_t type = kNone;
    uint32_t constructor = kNone;
    std::vector<ConstantOut> arguments;
    std::vector<std::pair<std::string, ConstantOut>> named;
};

struct FieldModel
{
    FieldText text;
    const FieldDeclaration* source = nullptr;  // null for the members an enum is given
    uint32_t type = kNone;
    uint32_t flags = 0;
    int32_t offset = -1;
    NativeSlot native{NativeKind::kNone, 0};
    bool hasConstant = false;
    ConstantOut constant;
    std::vector<AttributeOut> attributes;
};

struct MethodModel
{
    MethodText text;
    const MethodDeclaration* source = nullptr;  // null for the members a delegate is given
    uint32_t returnType = kNone;
    std::vector<uint32_t> parameters;
    uint32_t flags = 0;
    uint32_t code = kNone;
    std::vector<AttributeOut> attributes;
};

struct Model
{
    const CollectedClass* source = nullptr;
    ClassText text;
    uint32_t image = 0;
    std::string name;       // with arity
    std::string namespaze;  // nested classes: the outermost class's
    int declaring = -1;
    std::vector<int> nested;
    uint32_t flags = 0;
    uint32_t kind = 0;
    uint32_t typeCode = 0;
    uint32_t parent = kNone;
    std::vector<uint32_t> interfaces;
    uint32_t underlying = kNone;
    std::vector<FieldModel> fields;
    std::vector<MethodModel> methods;
    std::vector<AttributeOut> attributes;
    std::set<int> dependencies;
    uint32_t codeBase = 0;
    uint32_t order = 0;
    uint32_t firstMethod = 0;  // in the file, once ordered
};

// A class as resolution finds it: declared here or loaded already.
struct ClassHandle
{
    int model = -1;
    VurdelClass* loaded = nullptr;
    bool Found() const { return model >= 0 || loaded != nullptr; }
};

struct Scope
{
    int model = -1;
    int method = -1;  // ordinal in the model's methods
    const std::vector<std::string>* methodGenerics = nullptr;
};

// What constant conversion needs to know of a class.
struct ClassInfo
{
    bool known = false;
    bool isValueType = false;
    bool isEnum = false;
    bool isInterface = false;
    Primitive primitive = Primitive::kNone;
    uint32_t underlying = kNone;  // enums
    ClassHandle handle;
};

class Writer
{
public:
    Writer(const DeclarationSet& declarations, bool allowLoaded, std::string& error)
        : m_Declarations(declarations), m_AllowLoaded(allowLoaded), m_Error(error)
    {
    }

    bool Run(uint64_t buildHash, std::vector<uint8_t>& out)
    {
        if (m_AllowLoaded)
            m_LoadedImages = GetImages();
        if (!ParseClasses() || !ResolveBases() || !ResolveMembers() || !ResolveAttributes() || !Order())
            return false;
        Emit(buildHash, out);
        return true;
    }

private:
    // ---- errors -------------------------------------------------------------

    bool Fail(const std::string& what) { return KeepFirstError(m_Error, what); }

    bool FailIn(int model, const std::string& what)
    {
        const CollectedClass* source = m_Models[static_cast<size_t>(model)].source;
        return Fail(source->image + ": \"" + source->signature + "\": " + what);
    }

    // ---- classes ------------------------------------------------------------

    uint32_t ImageIndex(const std::string& name)
    {
        for (size_t i = 0; i < m_Images.size(); ++i)
        {
            if (m_Images[i] == name)
                return static_cast<uint32_t>(i);
        }
        m_Images.push_back(name);
        return static_cast<uint32_t>(m_Images.size() - 1);
    }

    bool ParseClasses()
    {
        // The class library's image first, so that it loads first.
        for (const CollectedClass& klass : m_Declarations.classes)
        {
            if (klass.image == kCorlibImage)
            {
                ImageIndex(kCorlibImage);
                break;
            }
        }
        uint32_t codeBase = 0;
        m_Models.resize(m_Declarations.classes.size());
        for (size_t i = 0; i < m_Declarations.classes.size(); ++i)
        {
            const CollectedClass& source = m_Declarations.classes[i];
            Model& model = m_Models[i];
            model.source = &source;
            model.codeBase = codeBase;
            codeBase += static_cast<uint32_t>(source.methods.size());
            model.image = ImageIndex(source.image);
            std::string error;
            if (!ParseClassText(source.signature, model.text, error))
                return FailIn(static_cast<int>(i), error);
            model.name = WithArity(model.text.path.back(), model.text.genericParameters.size());
            model.namespaze = model.text.namespaze;
        }
        // Top-level classes by name, then nesting.
        for (size_t i = 0; i < m_Models.size(); ++i)
        {
            Model& model = m_Models[i];
            if (model.text.path.size() != 1)
                continue;
            for (int other : m_TopLevel[{model.namespaze, model.name}])
            {
                if (m_Models[static_cast<size_t>(other)].image == model.image)
                    return FailIn(static_cast<int>(i), "the image declares this class twice");
            }
            m_TopLevel[{model.namespaze, model.name}].push_back(static_cast<int>(i));
        }
        // Outer classes before inner ones: nesting depth by depth.
        size_t maxDepth = 1;
        for (const Model& model : m_Models)
            maxDepth = std::max(maxDepth, model.text.path.size());
        for (size_t depth = 2; depth <= maxDepth; ++depth)
        {
            for (size_t i = 0; i < m_Models.size(); ++i)
            {
                Model& model = m_Models[i];
                if (model.text.path.size() != depth)
                    continue;
                int outer = -1;
                for (int candidate : m_TopLevel[{model.namespaze, model.text.path[0]}])
                {
                    if (m_Models[static_cast<size_t>(candidate)].image == model.image)
                        outer = candidate;
                }
                for (size_t p = 1; outer >= 0 && p + 1 < depth; ++p)
                    outer = FindNestedModel(outer, model.text.path[p]);
                if (outer < 0)
                    return FailIn(static_cast<int>(i), "its outer class is not declared in the same image");
                if (!m_Models[static_cast<size_t>(outer)].text.genericParameters.empty())
                    return FailIn(static_cast<int>(i), "classes nested in generic classes are not supported");
                if (FindNestedModel(outer, model.name) >= 0)
                    return FailIn(static_cast<int>(i), "the outer class declares this class twice");
                model.declaring = outer;
                m_Models[static_cast<size_t>(outer)].nested.push_back(static_cast<int>(i));
            }
        }
        return true;
    }

    int FindNestedModel(int outer, const std::string& name) const
    {
        for (int nested : m_Models[static_cast<size_t>(outer)].nested)
        {
            if (m_Models[static_cast<size_t>(nested)].name == name)
                return nested;
        }
        return -1;
    }

    std::string UsingsOf(const std::string& image) const
    {
        std::string usings;
        for (const CollectedImage& collected : m_Declarations.images)
        {
            if (collected.name == image)
                usings += collected.usings + ";";
        }
        return usings;
    }

    // Top-level class by exact namespace and name: declared ones (those of the
    // scope's image first), then loaded ones.
    bool FindTop(const std::string& namespaze, const std::string& name, const Scope& scope, ClassHandle& out)
    {
        auto entry = m_TopLevel.find({namespaze, name});
        if (entry != m_TopLevel.end() && !entry->second.empty())
        {
            const std::vector<int>& candidates = entry->second;
            if (candidates.size() == 1)
            {
                out.model = candidates[0];
                return true;
            }
            for (int candidate : candidates)
            {
                if (scope.model >= 0 && m_Models[static_cast<size_t>(candidate)].image == m_Models[static_cast<size_t>(scope.model)].image)
                {
                    out.model = candidate;
                    return true;
                }
            }
            for (int candidate : candidates)
            {
                if (m_Images[m_Models[static_cast<size_t>(candidate)].image] == kCorlibImage)
                {
                    out.model = candidate;
                    return true;
                }
            }
            return Fail("\"" + namespaze + "." + name + "\" is declared by more than one image");
        }
        for (VurdelImage* image : m_LoadedImages)
        {
            if (VurdelClass* klass = vurdel_class_from_name(image, namespaze.c_str(), name.c_str()))
            {
                out.loaded = klass;
                return true;
            }
        }
        return false;
    }

    ClassHandle FindNested(const ClassHandle& outer, const std::string& name)
    {
        ClassHandle found;
        if (outer.model >= 0)
        {
            found.model = FindNestedModel(outer.model, name);
        }
        else if (outer.loaded != nullptr)
        {
            found.loaded = FindNestedClass(outer.loaded, name.c_str());
        }
        return found;
    }

    // A simple name through the scopes a C# name sees.
    bool FindSimple(const std::string& name, const Scope& scope, ClassHandle& out)
    {
        if (scope.model >= 0)
        {
            for (int c = scope.model; c >= 0; c = m_Models[static_cast<size_t>(c)].declaring)
            {
                if (c != scope.model && m_Models[static_cast<size_t>(c)].name == name)
                {
                    out.model = c;
                    return true;
                }
                const int nested = FindNestedModel(c, name);
                if (nested >= 0)
                {
                    out.model = nested;
                    return true;
                }
            }
            if (m_Models[static_cast<size_t>(scope.model)].name == name && m_Models[static_cast<size_t>(scope.model)].declaring < 0)
            {
                out.model = scope.model;
                return true;
            }
            // The namespace and its parents.
            std::string namespaze = m_Models[static_cast<size_t>(scope.model)].namespaze;
            for (;;)
            {
                if (FindTop(namespaze, name, scope, out))
                    return true;
                if (!m_Error.empty())
                    return false;
                if (namespaze.empty())
                    break;
                const size_t dot = namespaze.rfind('.');
                namespaze = dot == std::string::npos ? "" : namespaze.substr(0, dot);
            }
        }
        // Using namespaces: exactly one may have the name.
        std::vector<std::string> usings;
        if (scope.model >= 0)
        {
            for (const std::string& part : Split(UsingsOf(m_Images[m_Models[static_cast<size_t>(scope.model)].image]), ';'))
            {
                if (!Trim(part).empty())
                    usings.push_back(Trim(part));
            }
        }
        for (const char* usingName : kDefaultUsings)
            usings.emplace_back(usingName);
        ClassHandle found;
        std::string foundIn;
        for (const std::string& usingName : usings)
        {
            ClassHandle candidate;
            if (!FindTop(usingName, name, scope, candidate))
            {
                if (!m_Error.empty())
                    return false;
                continue;
            }
            if (found.Found() && (found.model != candidate.model || found.loaded != candidate.loaded))
                return Fail("\"" + name + "\" is ambiguous between " + foundIn + " and " + usingName);
            found = candidate;
            foundIn = usingName;
        }
        out = found;
        return found.Found();
    }

    bool FindClass(const std::string& written, size_t arity, const Scope& scope, ClassHandle& out)
    {
        std::vector<std::string> parts = Split(written, '/');
        parts.back() = WithArity(parts.back(), arity);
        const std::vector<std::string> dotted = Split(parts[0], '.');
        auto followNested = [&](ClassHandle start, const std::vector<std::string>& names, size_t from) {
            for (size_t i = from; i < names.size() && start.Found(); ++i)
                start = FindNested(start, names[i]);
            return start;
        };
        std::vector<std::string> rest(parts.begin() + 1, parts.end());
        if (dotted.size() > 1)
        {
            std::vector<std::string> dottedParts = dotted;
            if (parts.size() == 1)
                dottedParts.back() = WithArity(dottedParts.back(), arity);
            for (size_t k = dottedParts.size() - 1; k >= 1; --k)
            {
                ClassHandle top;
                if (FindTop(Join(dottedParts, 0, k, '.'), dottedParts[k], scope, top))
                {
                    ClassHandle found = followNested(followNested(top, dottedParts, k + 1), rest, 0);
                    if (found.Found())
                    {
                        out = found;
                        return true;
                    }
                }
                if (!m_Error.empty())
                    return false;
            }
            ClassHandle first;
            if (FindSimple(dottedParts[0], scope, first))
            {
                ClassHandle found = followNested(followNested(first, dottedParts, 1), rest, 0);
                if (found.Found())
                {
                    out = found;
                    return true;
                }
            }
            return false;
        }
        ClassHandle first;
        if (!FindSimple(parts[0], scope, first))
            return false;
        out = followNested(first, rest, 0);
        return out.Found();
    }

    // ---- type references ----------------------------------------------------

    uint32_t Intern(const TypeRef& ref)
    {
        auto entry = m_RefIndex.find(ref);
        if (entry != m_RefIndex.end())
            return entry->second;
        const uint32_t index = static_cast<uint32_t>(m_Refs.size());
        m_Refs.push_back(ref);
        m_RefIndex.emplace(ref, index);
        return index;
    }

    uint32_t RefOf(const ClassHandle& handle)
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
        for (const VurdelClass* outer = handle.loaded->declaringType; outer != nullptr; outer = outer->declaringType)
            name = std::string(outer->name) + "/" + name;
        ref.name = name;
        const uint32_t index = Intern(ref);
        m_LoadedOfRef[index] = handle.loaded;
        return index;
    }

    uint32_t Wrap(uint32_t kind, uint32_t inner)
    {
        TypeRef ref;
        ref.kind = kind;
        ref.a = inner;
        return Intern(ref);
    }

    bool CorlibClass(const char* name, const Scope& scope, uint32_t& out)
    {
        ClassHandle handle;
        if (!FindTop("System", name, scope, handle))
            return Fail(std::string("the class library lacks System.") + name);
        out = RefOf(handle);
        return true;
    }

    bool ResolveType(const TypeText& text, const Scope& scope, uint32_t& out)
    {
        uint32_t ref = kNone;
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
                        parameter.kind = kTypeReferenceMethodParameter;
                        parameter.a = static_cast<uint32_t>(scope.model);
                        parameter.b = static_cast<uint32_t>(scope.method);
                        parameter.c = static_cast<uint32_t>(i);
                        ref = Intern(parameter);
                    }
                }
            }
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
            if (!FindClass(text.name, text.arguments.size(), scope, handle))
                return Fail(m_Error.empty() ? "unknown type \"" + FormatTypeText(text) + "\"" : m_Error);
            ref = RefOf(handle);
            if (!text.arguments.empty())
            {
                std::vector<uint32_t> arguments;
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
                    instance.b = static_cast<uint32_t>(m_TypeLists.size());
                    instance.c = static_cast<uint32_t>(arguments.size());
                    // The list is keyed by content so equal instances intern once.
                    auto list = m_TypeListIndex.find(arguments);
                    if (list != m_TypeListIndex.end())
                    {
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
        for (uint32_t i = 0; i < text.arrayRank; ++i)
        {
            if (IsVoid(ref))
                return Fail("there are no arrays of void");
            ref = Wrap(kTypeReferenceArray, ref);
        }
        if (text.byRef)
            ref = Wrap(kTypeReferenceByRef, ref);
        out = ref;
        return true;
    }

    ClassInfo InfoOf(uint32_t ref)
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
            info.underlying = model.underlying;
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

    static Primitive PrimitiveOf(const std::string& name)
    {
        for (const PrimitiveEntry& entry : kPrimitives)
        {
            if (name == entry.name)
                return entry.kind;
        }
        return Primitive::kNone;
    }

    static uint32_t PrimitiveSize(Primitive kind, const std::string& name)
    {
        for (const PrimitiveEntry& entry : kPrimitives)
        {
            if (entry.kind == kind && name == entry.name)
                return entry.size;
        }
        return 0;
    }

    std::string NameOfRef(uint32_t ref)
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

    bool IsVoid(uint32_t ref)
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

    // ---- bases --------------------------------------------------------------

    bool IsInterfaceRef(uint32_t ref)
    {
        const ClassInfo info = InfoOf(ref);
        return info.known && info.isInterface;
    }

    bool ResolveBases()
    {
        for (size_t i = 0; i < m_Models.size(); ++i)
        {
            Model& model = m_Models[i];
            const int index = static_cast<int>(i);
            const ClassText& text = model.text;
            Scope scope;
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
            if ((modifiers & kModifierStatic) != 0)
                flags |= VURDEL_TYPE_ATTRIBUTE_ABSTRACT | VURDEL_TYPE_ATTRIBUTE_SEALED;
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
                if (m_Refs[ref].kind == kTypeReferenceByRef || m_Refs[ref].kind == kTypeReferenceArray ||
                    m_Refs[ref].kind == kTypeReferenceClassParameter || m_Refs[ref].kind == kTypeReferenceMethodParameter)
                    return FailIn(index, "a base type is a class or an interface");
                bases.push_back(ref);
            }
            const bool isRoot = isCorlib && model.namespaze == "System" && model.name == "Object" && !nestedClass;
            size_t firstInterface = 0;
            if (text.kind == ClassText::kEnum)
            {
                if (!bases.empty())
                {
                    model.underlying = bases[0];
                    const ClassInfo info = InfoOf(bases[0]);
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

    // ---- members ------------------------------------------------------------

    static uint32_t AccessFlags(uint32_t modifiers, uint32_t defaultAccess)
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

    bool ResolveMembers()
    {
        for (size_t i = 0; i < m_Models.size(); ++i)
        {
            if (!ResolveMembersOf(static_cast<int>(i)))
                return false;
        }
        return true;
    }

    bool ResolveMembersOf(int index)
    {
        Model& model = m_Models[static_cast<size_t>(index)];
        const CollectedClass& source = *model.source;
        Scope scope;
        scope.model = index;
        const bool isInterface = model.text.kind == ClassText::kInterface;

        if (model.text.kind == ClassText::kEnum || model.text.kind == ClassText::kDelegate)
        {
            if (!source.fields.empty() || !source.methods.empty())
                return FailIn(index, "enums and delegates declare no members of their own");
            return model.text.kind == ClassText::kEnum ? AddEnumMembers(index) : AddDelegateMembers(index);
        }

        for (const FieldDeclaration& declaration : source.fields)
        {
            FieldModel field;
            field.source = &declaration;
            std::string error;
            if (!ParseFieldText(declaration.signature, field.text, error))
                return FailIn(index, error);
            if (!ResolveType(field.text.type, scope, field.type))
                return FailIn(index, "field " + field.text.name + ": " + m_Error);
            if (IsVoid(field.type) || m_Refs[field.type].kind == kTypeReferenceByRef)
                return FailIn(index, "field " + field.text.name + " cannot be void or by reference");
            const uint32_t modifiers = field.text.modifiers;
            const bool isConst = (modifiers & kModifierConst) != 0;
            const bool isStatic = (modifiers & kModifierStatic) != 0 || isConst;
            field.flags = AccessFlags(modifiers, VURDEL_FIELD_ATTRIBUTE_PRIVATE);
            if (isStatic)
                field.flags |= VURDEL_FIELD_ATTRIBUTE_STATIC;
            if ((modifiers & kModifierReadOnly) != 0)
                field.flags |= VURDEL_FIELD_ATTRIBUTE_INIT_ONLY;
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
            Scope methodScope = scope;
            methodScope.method = static_cast<int>(m);
            methodScope.methodGenerics = &method.text.genericParameters;
            if (!ResolveType(method.text.returnType, methodScope, method.returnType))
                return FailIn(index, "method " + name + ": " + m_Error);
            for (const ParameterText& parameter : method.text.parameters)
            {
                uint32_t type = kNone;
                if (!ResolveType(parameter.type, methodScope, type))
                    return FailIn(index, "method " + name + ": " + m_Error);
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

    static constexpr uint32_t kFieldAttributeHasDefault = 0x8000;
    static constexpr uint32_t kMethodAttributeHideBySig = 0x80;

    bool MethodFlags(int index, MethodModel& method, bool isInterface)
    {
        const uint32_t modifiers = method.text.modifiers;
        const std::string& name = method.text.name;
        const bool isStatic = (modifiers & kModifierStatic) != 0;
        uint32_t flags = AccessFlags(modifiers, isInterface ? VURDEL_METHOD_ATTRIBUTE_PUBLIC : VURDEL_METHOD_ATTRIBUTE_PRIVATE);
        flags |= kMethodAttributeHideBySig;
        if (isStatic)
            flags |= VURDEL_METHOD_ATTRIBUTE_STATIC;
        if ((modifiers & kModifierAbstract) != 0 || isInterface)
            flags |= VURDEL_METHOD_ATTRIBUTE_ABSTRACT | VURDEL_METHOD_ATTRIBUTE_VIRTUAL | VURDEL_METHOD_ATTRIBUTE_NEW_SLOT;
        if ((modifiers & kModifierVirtual) != 0)
            flags |= VURDEL_METHOD_ATTRIBUTE_VIRTUAL | VURDEL_METHOD_ATTRIBUTE_NEW_SLOT;
        if ((modifiers & kModifierOverride) != 0)
            flags |= VURDEL_METHOD_ATTRIBUTE_VIRTUAL;
        if ((modifiers & kModifierSealed) != 0)
            flags |= VURDEL_METHOD_ATTRIBUTE_FINAL;
        if ((modifiers & kModifierReadOnly) != 0 || (modifiers & kModifierConst) != 0)
            return FailIn(index, "method " + name + ": readonly and const are for fields");
        const bool isVirtual = (flags & VURDEL_METHOD_ATTRIBUTE_VIRTUAL) != 0;
        if (isStatic && (isVirtual || isInterface))
            return FailIn(index, "method " + name + " cannot be static and virtual");
        if ((modifiers & kModifierSealed) != 0 && (modifiers & kModifierOverride) == 0)
            return FailIn(index, "method " + name + ": only an override can be sealed");
        const int virtualKinds = ((modifiers & kModifierVirtual) != 0) + ((modifiers & kModifierOverride) != 0) + ((modifiers & kModifierAbstract) != 0);
        if (virtualKinds > 1)
            return FailIn(index, "method " + name + " is more than one of virtual, override and abstract");
        if (name == ".ctor" || name == ".cctor")
        {
            flags |= VURDEL_METHOD_ATTRIBUTE_SPECIAL_NAME | VURDEL_METHOD_ATTRIBUTE_RT_SPECIAL_NAME;
            if ((name == ".cctor") != isStatic)
                return FailIn(index, name == ".cctor" ? ".cctor is static" : ".ctor is an instance method");
            if (isVirtual)
                return FailIn(index, "constructors are not virtual");
        }
        const MethodDeclaration& source = *method.source;
        if (source.body == nullptr)
        {
            if ((flags & VURDEL_METHOD_ATTRIBUTE_ABSTRACT) == 0 && method.text.genericParameters.empty())
                return FailIn(index, "method " + name + " has no body but is neither abstract nor a generic definition");
            method.code = kNone;
        }
        else
        {
            if ((flags & VURDEL_METHOD_ATTRIBUTE_ABSTRACT) != 0)
                return FailIn(index, "abstract method " + name + " has a body");
            if (!isStatic && source.instanceInvoker == nullptr)
                return FailIn(index, "the body of instance method " + name + " does not take its self first");
            const Model& model = m_Models[static_cast<size_t>(index)];
            method.code = model.codeBase + static_cast<uint32_t>(&source - model.source->methods.data());
        }
        method.flags = flags;
        return true;
    }

    bool AddEnumMembers(int index)
    {
        Model& model = m_Models[static_cast<size_t>(index)];
        FieldModel value;
        value.text.name = "value__";
        value.type = model.underlying;
        value.flags = VURDEL_FIELD_ATTRIBUTE_PUBLIC | VURDEL_FIELD_ATTRIBUTE_SPECIAL_NAME | VURDEL_FIELD_ATTRIBUTE_RT_SPECIAL_NAME;
        value.offset = static_cast<int32_t>(kVurdelObjectHeaderSize);
        model.fields.push_back(value);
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
            member.constant.value = static_cast<uint64_t>(number);
            model.fields.push_back(member);
        }
        return true;
    }

    bool AddDelegateMembers(int index)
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
        if (!CorlibClass("Void", scope, constructor.returnType) || !CorlibClass("Object", scope, object) || !CorlibClass("IntPtr", scope, intPtr))
            return FailIn(index, m_Error);
        constructor.parameters = {object, intPtr};
        constructor.text.parameters = {ParameterText{{}, "object"}, ParameterText{{}, "method"}};
        model.methods.push_back(constructor);

        MethodModel invoke;
        invoke.text.name = "Invoke";
        invoke.text.parameters = model.text.delegateParameters;
        invoke.flags = VURDEL_METHOD_ATTRIBUTE_PUBLIC | kMethodAttributeHideBySig | VURDEL_METHOD_ATTRIBUTE_VIRTUAL | VURDEL_METHOD_ATTRIBUTE_NEW_SLOT;
        invoke.code = kCodeDelegateInvoke;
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

    // ---- constants and attributes -------------------------------------------

    bool EnumMemberValue(const std::string& written, const Scope& scope, int64_t& value, uint32_t& enumRef)
    {
        const size_t dot = written.rfind('.');
        TypeText typeText;
        typeText.name = written.substr(0, dot);
        const std::string member = written.substr(dot + 1);
        if (!ResolveType(typeText, scope, enumRef))
            return false;
        const ClassInfo info = InfoOf(enumRef);
        if (!info.isEnum)
            return Fail("\"" + typeText.name + "\" is not an enum");
        if (info.handle.model >= 0)
        {
            for (const auto& [name, number] : m_Models[static_cast<size_t>(info.handle.model)].text.enumValues)
            {
                if (name == member)
                {
                    value = number;
                    return true;
                }
            }
        }
        else
        {
            const VurdelClass* klass = info.handle.loaded;
            for (uint32_t i = 0; i < klass->fieldCount; ++i)
            {
                const VurdelField& field = klass->fields[i];
                if (field.constant != nullptr && member == field.name)
                {
                    value = field.constant->integer;
                    return true;
                }
            }
        }
        return Fail("enum \"" + typeText.name + "\" has no member " + member);
    }

    // Converts a written value to the type it is given as.
    bool ConvertValue(const ValueText& value, uint32_t target, const Scope& scope, ConstantOut& out)
    {
        const ClassInfo info = InfoOf(target);
        out.type = target;
        Primitive primitive = info.primitive;
        std::string primitiveName;
        if (info.isEnum)
        {
            const ClassInfo underlying = InfoOf(info.underlying);
            primitive = underlying.primitive;
        }
        if (primitive == Primitive::kObject)
        {
            // The value's own type.
            const char* own = nullptr;
            switch (value.kind)
            {
                case ValueText::kNull: out.kind = kConstantNull; return true;
                case ValueText::kBool: own = "Boolean"; break;
                case ValueText::kInteger: own = "Int32"; break;
                case ValueText::kReal: own = value.realIsSingle ? "Single" : "Double"; break;
                case ValueText::kString: own = "String"; break;
                case ValueText::kType: own = "Type"; break;
                case ValueText::kEnumMembers:
                {
                    int64_t number = 0;
                    uint32_t enumRef = kNone;
                    if (value.members.empty() || !EnumMemberValue(value.members[0], scope, number, enumRef))
                        return m_Error.empty() ? Fail("an object constant needs its type") : false;
                    return ConvertValue(value, enumRef, scope, out);
                }
            }
            uint32_t ownRef = kNone;
            if (!CorlibClass(own, scope, ownRef))
                return false;
            return ConvertValue(value, ownRef, scope, out);
        }
        switch (value.kind)
        {
            case ValueText::kNull:
                if (info.isValueType)
                    return Fail("null for a value type");
                out.kind = kConstantNull;
                return true;
            case ValueText::kBool:
                if (primitive != Primitive::kBoolean)
                    return Fail("a Boolean for another type");
                out.kind = kConstantInteger;
                out.value = value.boolean ? 1 : 0;
                return true;
            case ValueText::kInteger:
            case ValueText::kEnumMembers:
            {
                int64_t number = value.integer;
                for (const std::string& member : value.members)
                {
                    int64_t part = 0;
                    uint32_t enumRef = kNone;
                    if (!EnumMemberValue(member, scope, part, enumRef))
                        return false;
                    if (info.isEnum && enumRef != target)
                        return Fail("\"" + member + "\" is a member of another enum");
                    number |= part;
                }
                if (primitive == Primitive::kSingle || primitive == Primitive::kDouble)
                {
                    if (!value.members.empty())
                        return Fail("an enum value for a floating-point type");
                    double real = static_cast<double>(number);
                    if (primitive == Primitive::kSingle)
                        real = static_cast<double>(static_cast<float>(real));
                    out.kind = kConstantReal;
                    std::memcpy(&out.value, &real, sizeof(real));
                    return true;
                }
                if (primitive != Primitive::kSigned && primitive != Primitive::kUnsigned && primitive != Primitive::kChar)
                    return Fail("an integer for a type that is not numeric");
                out.kind = kConstantInteger;
                out.value = static_cast<uint64_t>(number);
                return true;
            }
            case ValueText::kReal:
            {
                if (primitive != Primitive::kSingle && primitive != Primitive::kDouble)
                    return Fail("a floating-point number for a type that is not floating-point");
                double real = value.real;
                if (primitive == Primitive::kSingle)
                    real = static_cast<double>(static_cast<float>(real));
                out.kind = kConstantReal;
                std::memcpy(&out.value, &real, sizeof(real));
                return true;
            }
            case ValueText::kString:
                if (primitive != Primitive::kString)
                    return Fail("a string for another type");
                out.kind = kConstantString;
                out.text = value.text;
                return true;
            case ValueText::kType:
            {
                if (primitive != Primitive::kType)
                    return Fail("typeof for a parameter that is not System.Type");
                uint32_t typeRef = kNone;
                if (!ResolveType(value.type, scope, typeRef))
                    return false;
                out.kind = kConstantType;
                out.value = typeRef;
                return true;
            }
        }
        return Fail("a value of unknown kind");
    }

    // The constructor's position among the attribute class's own methods.
    bool FindAttributeConstructor(const ClassInfo& info, const std::vector<ValueText>& arguments, const Scope& scope, AttributeOut& out)
    {
        std::vector<std::pair<uint32_t, std::vector<uint32_t>>> candidates;
        if (info.handle.model >= 0)
        {
            const Model& model = m_Models[static_cast<size_t>(info.handle.model)];
            for (size_t m = 0; m < model.methods.size(); ++m)
            {
                const MethodModel& method = model.methods[m];
                if (method.text.name == ".ctor")
                    candidates.emplace_back(static_cast<uint32_t>(m), method.parameters);
            }
        }
        else
        {
            const VurdelClass* klass = info.handle.loaded;
            for (uint32_t m = 0; m < klass->methodCount; ++m)
            {
                const VurdelMethod* method = klass->methods[m];
                if (std::strcmp(method->name, ".ctor") != 0 || (method->flags & VURDEL_METHOD_ATTRIBUTE_STATIC) != 0)
                    continue;
                std::vector<uint32_t> parameters;
                for (uint32_t p = 0; p < method->parameterCount; ++p)
                {
                    const VurdelType* type = method->parameters[p].type;
                    if (type->byref || type->klass->rank > 0 || type->klass->isInflated || type->klass->isGenericParameter)
                    {
                        parameters.clear();
                        parameters.push_back(kNone);
                        break;
                    }
                    ClassHandle handle;
                    handle.loaded = type->klass;
                    parameters.push_back(RefOf(handle));
                }
                if (!parameters.empty() && parameters[0] == kNone)
                    continue;
                candidates.emplace_back(m, parameters);
            }
        }
        for (const auto& [ordinal, parameters] : candidates)
        {
            if (parameters.size() != arguments.size())
                continue;
            std::vector<ConstantOut> converted(arguments.size());
            bool fits = true;
            const std::string savedError = m_Error;
            for (size_t a = 0; a < arguments.size() && fits; ++a)
                fits = ConvertValue(arguments[a], parameters[a], scope, converted[a]);
            m_Error = savedError;  // a refused candidate is no error yet
            if (fits)
            {
                out.constructor = ordinal;
                out.arguments = std::move(converted);
                return true;
            }
        }
        if (arguments.empty() && candidates.empty())
        {
            out.constructor = kNone;
            return true;
        }
        return Fail("no constructor of the attribute takes these arguments");
    }

    bool FindAttributeField(ClassInfo info, const std::string& name, uint32_t& type)
    {
        while (info.known)
        {
            if (info.handle.model >= 0)
            {
                const Model& model = m_Models[static_cast<size_t>(info.handle.model)];
                for (const FieldModel& field : model.fields)
                {
                    if (field.text.name == name && (field.flags & VURDEL_FIELD_ATTRIBUTE_STATIC) == 0)
                    {
                        type = field.type;
                        return true;
                    }
                }
                if (model.parent == kNone)
                    break;
                info = InfoOf(model.parent);
            }
            else
            {
                VurdelField* field = vurdel_class_get_field_from_name(info.handle.loaded, name.c_str());
                if (field == nullptr || (field->flags & VURDEL_FIELD_ATTRIBUTE_STATIC) != 0)
                    break;
                ClassHandle handle;
                handle.loaded = field->type->klass;
                type = RefOf(handle);
                return true;
            }
        }
        return Fail("the attribute has no field " + name);
    }

    bool ResolveAttributeList(const std::vector<AttributeText>& texts, const Scope& scope, std::vector<AttributeOut>& out, uint32_t* flags,
                              bool onField)
    {
        for (const AttributeText& text : texts)
        {
            AttributeOut attribute;
            ClassHandle handle;
            const std::string savedError = m_Error;
            if (!FindClass(text.type.name, 0, scope, handle))
            {
                m_Error = savedError;
                if (!FindClass(text.type.name + "Attribute", 0, scope, handle))
                    return Fail(m_Error.empty() ? "unknown attribute \"" + text.type.name + "\"" : m_Error);
            }
            attribute.type = RefOf(handle);
            const ClassInfo info = InfoOf(attribute.type);
            if (!FindAttributeConstructor(info, text.arguments, scope, attribute))
                return Fail("attribute \"" + text.type.name + "\": " + m_Error);
            for (const auto& [name, value] : text.named)
            {
                uint32_t fieldType = kNone;
                ConstantOut converted;
                if (!FindAttributeField(info, name, fieldType) || !ConvertValue(value, fieldType, scope, converted))
                    return Fail("attribute \"" + text.type.name + "\", " + name + ": " + m_Error);
                attribute.named.emplace_back(name, std::move(converted));
            }
            // Attributes the runtime reads as flags.
            const std::string className = handle.model >= 0 ? m_Models[static_cast<size_t>(handle.model)].name : handle.loaded->name;
            if (flags != nullptr && className == "SerializableAttribute" && !onField)
                *flags |= VURDEL_TYPE_ATTRIBUTE_SERIALIZABLE;
            if (flags != nullptr && className == "NonSerializedAttribute" && onField)
                *flags |= VURDEL_FIELD_ATTRIBUTE_NOT_SERIALIZED;
            out.push_back(std::move(attribute));
        }
        return true;
    }

    bool ResolveAttributes()
    {
        for (size_t i = 0; i < m_Models.size(); ++i)
        {
            Model& model = m_Models[i];
            const int index = static_cast<int>(i);
            Scope scope;
            scope.model = index;
            if (!ResolveAttributeList(model.text.attributes, scope, model.attributes, &model.flags, false))
                return FailIn(index, m_Error);
            for (FieldModel& field : model.fields)
            {
                if (!ResolveAttributeList(field.text.attributes, scope, field.attributes, &field.flags, true))
                    return FailIn(index, "field " + field.text.name + ": " + m_Error);
            }
            for (size_t m = 0; m < model.methods.size(); ++m)
            {
                MethodModel& method = model.methods[m];
                Scope methodScope = scope;
                methodScope.method = static_cast<int>(m);
                methodScope.methodGenerics = &method.text.genericParameters;
                if (!ResolveAttributeList(method.text.attributes, methodScope, method.attributes, nullptr, false))
                    return FailIn(index, "method " + method.text.name + ": " + m_Error);
            }
        }
        return true;
    }

    // ---- order --------------------------------------------------------------

    // The models a type needs built before it can be built itself.
    void BuiltDependencies(uint32_t ref, std::set<int>& out)
    {
        const TypeRef& type = m_Refs[ref];
        if (type.kind == kTypeReferenceDefinition)
        {
            out.insert(static_cast<int>(type.a));
        }
        else if (type.kind == kTypeReferenceGenericInstance)
        {
            BuiltDependencies(type.a, out);
            for (uint32_t i = 0; i < type.c; ++i)
            {
                const uint32_t argument = m_TypeLists[type.b + i];
                if (InfoOf(argument).isValueType)
                    BuiltDependencies(argument, out);
            }
        }
    }

    bool UsesArrays(uint32_t ref)
    {
        const TypeRef& type = m_Refs[ref];
        switch (type.kind)
        {
            case kTypeReferenceArray: return true;
            case kTypeReferenceByRef: return UsesArrays(type.a);
            case kTypeReferenceGenericInstance:
                for (uint32_t i = 0; i < type.c; ++i)
                {
                    if (UsesArrays(m_TypeLists[type.b + i]))
                        return true;
                }
                return false;
            default: return false;
        }
    }

    bool Order()
    {
        int arrayModel = -1;
        for (size_t i = 0; i < m_Models.size(); ++i)
        {
            const Model& model = m_Models[i];
            if (m_Images[model.image] == kCorlibImage && model.namespaze == "System" && model.name == "Array" && model.declaring < 0)
                arrayModel = static_cast<int>(i);
        }
        for (size_t i = 0; i < m_Models.size(); ++i)
        {
            Model& model = m_Models[i];
            std::set<int>& dependencies = model.dependencies;
            if (model.declaring >= 0)
                dependencies.insert(model.declaring);
            bool arrays = false;
            if (model.parent != kNone)
            {
                BuiltDependencies(model.parent, dependencies);
                arrays = arrays || UsesArrays(model.parent);
            }
            for (uint32_t interfaceRef : model.interfaces)
            {
                BuiltDependencies(interfaceRef, dependencies);
                arrays = arrays || UsesArrays(interfaceRef);
            }
            if (model.underlying != kNone)
                BuiltDependencies(model.underlying, dependencies);
            for (const FieldModel& field : model.fields)
            {
                if ((field.flags & VURDEL_FIELD_ATTRIBUTE_LITERAL) == 0 && InfoOf(field.type).isValueType &&
                    m_Refs[field.type].kind != kTypeReferenceClassParameter)
                    BuiltDependencies(field.type, dependencies);
                arrays = arrays || UsesArrays(field.type);
            }
            for (const MethodModel& method : model.methods)
            {
                arrays = arrays || UsesArrays(method.returnType);
                for (uint32_t parameter : method.parameters)
                    arrays = arrays || UsesArrays(parameter);
            }
            if (arrays && arrayModel >= 0)
                dependencies.insert(arrayModel);
            dependencies.erase(static_cast<int>(i));
        }

        // Kahn's order, lowest model first among those ready, so the order
        // depends on the declarations only.
        std::vector<std::vector<int>> dependents(m_Models.size());
        std::vector<size_t> waiting(m_Models.size());
        for (size_t i = 0; i < m_Models.size(); ++i)
        {
            waiting[i] = m_Models[i].dependencies.size();
            for (int dependency : m_Models[i].dependencies)
                dependents[static_cast<size_t>(dependency)].push_back(static_cast<int>(i));
        }
        std::priority_queue<int, std::vector<int>, std::greater<int>> ready;
        for (size_t i = 0; i < m_Models.size(); ++i)
        {
            if (waiting[i] == 0)
                ready.push(static_cast<int>(i));
        }
        while (!ready.empty())
        {
            const int next = ready.top();
            ready.pop();
            m_Models[static_cast<size_t>(next)].order = static_cast<uint32_t>(m_Ordered.size());
            m_Ordered.push_back(next);
            for (int dependent : dependents[static_cast<size_t>(next)])
            {
                if (--waiting[static_cast<size_t>(dependent)] == 0)
                    ready.push(dependent);
            }
        }
        if (m_Ordered.size() != m_Models.size())
        {
            for (size_t i = 0; i < m_Models.size(); ++i)
            {
                if (waiting[i] != 0)
                    return FailIn(static_cast<int>(i), "its base classes, interfaces or value fields form a cycle");
            }
        }
        uint32_t firstMethod = 0;
        for (int index : m_Ordered)
        {
            Model& model = m_Models[static_cast<size_t>(index)];
            model.firstMethod = firstMethod;
            firstMethod += static_cast<uint32_t>(model.methods.size());
        }
        return true;
    }

    // ---- output -------------------------------------------------------------

    uint32_t String(const std::string& text)
    {
        auto entry = m_StringIndex.find(text);
        if (entry != m_StringIndex.end())
            return entry->second;
        const uint32_t offset = static_cast<uint32_t>(m_Strings.size());
        m_Strings.insert(m_Strings.end(), text.begin(), text.end());
        m_Strings.push_back('\0');
        m_StringIndex.emplace(text, offset);
        return offset;
    }

    uint32_t Constant(const ConstantOut& constant, std::vector<ConstantRecord>& constants)
    {
        ConstantRecord record{};
        record.type = constant.type;
        record.kind = constant.kind;
        record.value = constant.kind == kConstantString ? String(constant.text) : constant.value;
        constants.push_back(record);
        return static_cast<uint32_t>(constants.size() - 1);
    }

    void Attributes(const std::vector<AttributeOut>& list, uint32_t& first, uint32_t& count, std::vector<AttributeRecord>& attributes,
                    std::vector<NamedArgumentRecord>& named, std::vector<ConstantRecord>& constants)
    {
        first = static_cast<uint32_t>(attributes.size());
        count = static_cast<uint32_t>(list.size());
        for (const AttributeOut& attribute : list)
        {
            AttributeRecord record{};
            record.type = attribute.type;
            record.constructor = attribute.constructor;
            record.firstArgument = static_cast<uint32_t>(constants.size());
            record.argumentCount = static_cast<uint32_t>(attribute.arguments.size());
            for (const ConstantOut& argument : attribute.arguments)
                Constant(argument, constants);
            record.firstNamed = static_cast<uint32_t>(named.size());
            record.namedCount = static_cast<uint32_t>(attribute.named.size());
            for (const auto& [name, value] : attribute.named)
                named.push_back(NamedArgumentRecord{String(name), Constant(value, constants)});
            attributes.push_back(record);
        }
    }

    template <typename Record>
    static void AppendSection(std::vector<uint8_t>& out, FileHeader& header, SectionIndex index, const std::vector<Record>& records)
    {
        while (out.size() % kSectionAlignment != 0)
            out.push_back(0);
        SectionRecord& section = header.sections[index];
        section.offset = static_cast<uint32_t>(out.size());
        section.count = static_cast<uint32_t>(records.size());
        section.recordSize = static_cast<uint32_t>(sizeof(Record));
        section.size = static_cast<uint32_t>(records.size() * sizeof(Record));
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(records.data());
        out.insert(out.end(), bytes, bytes + section.size);
    }

    void Emit(uint64_t buildHash, std::vector<uint8_t>& out)
    {
        std::vector<ImageRecord> images;
        std::vector<TypeDefinitionRecord> types;
        std::vector<FieldRecord> fields;
        std::vector<MethodRecord> methods;
        std::vector<ParameterRecord> parameters;
        std::vector<GenericParameterRecord> genericParameters;
        std::vector<AttributeRecord> attributes;
        std::vector<NamedArgumentRecord> namedArguments;
        std::vector<ConstantRecord> constants;

        // Resolution is over: bring the references into file order.
        std::vector<TypeReferenceRecord> typeReferences;
        for (const TypeRef& ref : m_Refs)
        {
            TypeReferenceRecord record{ref.kind, ref.a, ref.b, ref.c};
            switch (ref.kind)
            {
                case kTypeReferenceDefinition:
                case kTypeReferenceClassParameter:
                    record.a = m_Models[ref.a].order;
                    break;
                case kTypeReferenceMethodParameter:
                    record.a = m_Models[ref.a].firstMethod + ref.b;
                    record.b = ref.c;
                    record.c = 0;
                    break;
                case kTypeReferenceExternal:
                    record.a = String(ref.image);
                    record.b = String(ref.namespaze);
                    record.c = String(ref.name);
                    break;
                default:
                    break;
            }
            typeReferences.push_back(record);
        }

        for (const std::string& image : m_Images)
            images.push_back(ImageRecord{String(image)});

        for (int index : m_Ordered)
        {
            const Model& model = m_Models[static_cast<size_t>(index)];
            const ClassLayout& layout = model.source->layout;
            TypeDefinitionRecord type{};
            type.image = model.image;
            type.name = String(model.name);
            type.namespaze = String(model.namespaze);
            type.flags = model.flags;
            type.kind = model.kind;
            type.parent = model.parent;
            type.declaringType = model.declaring >= 0 ? m_Models[static_cast<size_t>(model.declaring)].order : kNone;
            type.enumUnderlying = model.underlying;
            const bool hasLayout = layout.instanceSize >= 0 && model.text.kind != ClassText::kInterface;
            const bool valueType = (model.kind & kTypeKindValueType) != 0;
            type.instanceSize = hasLayout ? layout.instanceSize + (valueType ? static_cast<int32_t>(kVurdelObjectHeaderSize) : 0) : -1;
            type.alignment = hasLayout && valueType ? layout.alignment : 0;
            type.staticsSize = layout.staticsSize;
            type.typeCode = model.typeCode;
            type.firstGenericParameter = static_cast<uint32_t>(genericParameters.size());
            type.genericParameterCount = static_cast<uint32_t>(model.text.genericParameters.size());
            for (const std::string& name : model.text.genericParameters)
                genericParameters.push_back(GenericParameterRecord{String(name)});
            type.firstField = static_cast<uint32_t>(fields.size());
            type.fieldCount = static_cast<uint32_t>(model.fields.size());
            for (const FieldModel& field : model.fields)
            {
                FieldRecord record{};
                record.name = String(field.text.name);
                record.type = field.type;
                record.flags = field.flags;
                record.offset = field.offset;
                record.constant = field.hasConstant ? Constant(field.constant, constants) : kNone;
                record.nativeKind = static_cast<uint32_t>(field.native.kind);
                record.nativeSize = field.native.size;
                Attributes(field.attributes, record.firstAttribute, record.attributeCount, attributes, namedArguments, constants);
                fields.push_back(record);
            }
            type.firstMethod = static_cast<uint32_t>(methods.size());
            type.methodCount = static_cast<uint32_t>(model.methods.size());
            for (const MethodModel& method : model.methods)
            {
                MethodRecord record{};
                record.name = String(method.text.name);
                record.returnType = method.returnType;
                record.flags = method.flags;
                record.firstParameter = static_cast<uint32_t>(parameters.size());
                record.parameterCount = static_cast<uint32_t>(method.parameters.size());
                for (size_t p = 0; p < method.parameters.size(); ++p)
                {
                    const std::string& name = p < method.text.parameters.size() ? method.text.parameters[p].name : std::string();
                    parameters.push_back(ParameterRecord{String(name), method.parameters[p]});
                }
                record.code = method.code;
                record.firstGenericParameter = static_cast<uint32_t>(genericParameters.size());
                record.genericParameterCount = static_cast<uint32_t>(method.text.genericParameters.size());
                for (const std::string& name : method.text.genericParameters)
                    genericParameters.push_back(GenericParameterRecord{String(name)});
                Attributes(method.attributes, record.firstAttribute, record.attributeCount, attributes, namedArguments, constants);
                methods.push_back(record);
            }
            type.firstInterface = static_cast<uint32_t>(m_TypeLists.size());
            type.interfaceCount = static_cast<uint32_t>(model.interfaces.size());
            m_TypeLists.insert(m_TypeLists.end(), model.interfaces.begin(), model.interfaces.end());
            Attributes(model.attributes, type.firstAttribute, type.attributeCount, attributes, namedArguments, constants);
            type.declaration = model.source->handle != nullptr ? static_cast<uint32_t>(index) : kNone;
            types.push_back(type);
        }

        FileHeader header{};
        std::memcpy(header.magic, kMagic, sizeof(kMagic));
        header.version = kFormatVersion;
        header.headerSize = sizeof(FileHeader);
        header.buildHash = buildHash;
        header.sectionCount = kSectionCount;
        out.assign(sizeof(FileHeader), 0);
        // Every record is made, so the string heap and the type lists are complete.
        const std::vector<char>& strings = m_Strings;
        const std::vector<uint32_t>& typeLists = m_TypeLists;
#define VURDEL_APPEND_SECTION(member, Record) AppendSection(out, header, kSection_##member, member);
        VURDEL_METADATA_SECTIONS(VURDEL_APPEND_SECTION)
#undef VURDEL_APPEND_SECTION
        header.fileSize = out.size();
        std::memcpy(out.data(), &header, sizeof(header));
        header.checksum = XXHash64(out.data(), out.size(), kChecksumSeed);
        std::memcpy(out.data() + offsetof(FileHeader, checksum), &header.checksum, sizeof(header.checksum));
    }

    const DeclarationSet& m_Declarations;
    const bool m_AllowLoaded;
    std::string& m_Error;
    std::vector<VurdelImage*> m_LoadedImages;
    std::vector<std::string> m_Images;
    std::vector<Model> m_Models;
    std::map<std::pair<std::string, std::string>, std::vector<int>> m_TopLevel;
    std::vector<TypeRef> m_Refs;
    std::map<TypeRef, uint32_t> m_RefIndex;
    std::map<uint32_t, VurdelClass*> m_LoadedOfRef;
    std::vector<uint32_t> m_TypeLists;
    std::map<std::vector<uint32_t>, uint32_t> m_TypeListIndex;
    std::vector<int> m_Ordered;
    std::vector<char> m_Strings;
    std::map<std::string, uint32_t> m_StringIndex;
};
}

bool WriteMetadata(const DeclarationSet& declarations, uint64_t buildHash, bool allowLoadedClasses, std::vector<uint8_t>& out,
                   std::string& error)
{
    error.clear();
    Writer writer(declarations, allowLoadedClasses, error);
    if (writer.Run(buildHash, out))
        return true;
    if (error.empty())
        error = "the metadata could not be written";
    out.clear();
    return false;
}
}
