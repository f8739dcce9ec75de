/*
 * Classes and types refer to each other by index: an int picks a model in m_Models, a uint32_t
 * picks a TypeRef in m_Refs, and -1 or kNone means there is none. A name is looked up in a Scope,
 * comes back as a ClassHandle, becomes a reference, and is described again by a ClassInfo. The
 * phases fill in the same Model objects one after another: bases before members, and both before
 * the order.
 */
#pragma once
// The metadata writer's working state: the models of the declared classes,
// the type references and the tables being built. One Writer runs per write;
// its phases live in the files beside this one.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "PlatformLayer/Vurdel/Metadata/Declarations.h"
#include "PlatformLayer/Vurdel/Metadata/MetadataFormat.h"
#include "PlatformLayer/Vurdel/Metadata/Signatures.h"
#include "PlatformLayer/Vurdel/VurdelInternal.h"

namespace vurdel::metadata::writer
{
// Built-in types are recognised by this image name together with their namespace and class name.
constexpr const char kCorlibImage[] = "mscorlib.dll";

// The primitive a corlib class is, for converting constants.
enum class Primitive
{
    // Also what IntPtr, enums and ordinary classes of the class library get.
    kNone,
    kBoolean,
    kChar,
    // Any width; PrimitiveSize tells the integer types apart by name.
    kSigned,
    kUnsigned,
    kSingle,
    kDouble,
    kString,
    kObject,
    kType,
};

// A type reference while writing. Definitions and generic parameters name
// models (and method ordinals) until the order is known.
struct TypeRef
{
    // Decides what a, b and c hold. Definition: a is the model. Generic instance: a is the generic
    // type, b the start and c the length of its arguments in m_TypeLists. Array and by-reference:
    // a is the inner type. Class parameter: a is the model, b the position. Method parameter:
    // model, method ordinal, position. An external reference uses the three strings instead.
    uint32_t kind = 0;
    uint32_t a = 0;
    uint32_t b = 0;
    uint32_t c = 0;
    std::string image;  // external references
    std::string namespaze;
    std::string name;
    // Interning relies on this comparison. A new field has to be added here too, or types that
    // differ only in it would share one index.
    auto Key() const { return std::tie(kind, a, b, c, image, namespaze, name); }
    bool operator<(const TypeRef& other) const { return Key() < other.Key(); }
};

struct ConstantOut
{
    // For an enum member this is the enum, not its underlying integer type.
    uint32_t type = kNone;
    uint32_t kind = kConstantNull;
    // Holds the raw bits, with negative integers in two's complement form.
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
    // Literal members generated for an enum keep -1, as they have no place in an instance.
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
    // Same order and length as text.parameters, which holds the written names.
    std::vector<uint32_t> parameters;
    uint32_t flags = 0;
    // The class's codeBase plus the declaration index, a fixed kCode value for delegate members,
    // or kNone for a method without a body.
    uint32_t code = kNone;
    std::vector<AttributeOut> attributes;
};

// The index in m_Models is the identity of a class: type references, declaring and dependencies
// all store it. Models must therefore keep their places once references exist, and the sorted
// position is kept separately in order.
struct Model
{
    const CollectedClass* source = nullptr;
    ClassText text;
    uint32_t image = 0;
    std::string name;       // with arity
    std::string namespaze;  // nested classes: the outermost class's
    // Model index of the enclosing class, -1 for a top-level class.
    int declaring = -1;
    std::vector<int> nested;
    uint32_t flags = 0;
    uint32_t kind = 0;
    uint32_t typeCode = 0;
    // Stays kNone for interfaces and System.Object.
    uint32_t parent = kNone;
    std::vector<uint32_t> interfaces;
    // Set for enums only.
    uint32_t underlying = kNone;
    std::vector<FieldModel> fields;
    std::vector<MethodModel> methods;
    std::vector<AttributeOut> attributes;
    // Models to be built before this one, never the model itself once Order has gathered them.
    std::set<int> dependencies;
    uint32_t codeBase = 0;
    uint32_t order = 0;
    uint32_t firstMethod = 0;  // in the file, once ordered
};

// A class as resolution finds it: declared here or loaded already.
struct ClassHandle
{
    // Takes precedence over loaded when a reference is made. A handle left at its defaults means
    // not found.
    int model = -1;
    VurdelClass* loaded = nullptr;
    bool Found() const { return model >= 0 || loaded != nullptr; }
};

// The place a written type is read from, which decides the generic parameters it can see. A
// default Scope sees none.
struct Scope
{
    int model = -1;
    int method = -1;  // ordinal in the model's methods
    // Borrowed from the method being resolved, null outside a method.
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

// Keeps references to the declarations and the error string, so both must outlive it.
class Writer
{
public:
    // The error string is also working state: ResolveType tests whether it is empty to see if a
    // message exists, so text already in it would be taken for one from this run.
    Writer(const DeclarationSet& declarations, bool allowLoaded, std::string& error)
        : m_Declarations(declarations), m_AllowLoaded(allowLoaded), m_Error(error)
    {
    }
    bool Run(uint64_t buildHash, std::vector<uint8_t>& out);

private:
    // ---- errors (MetadataWriter.cpp) ----------------------------------------

    bool Fail(const std::string& what) { return KeepFirstError(m_Error, what); }
    bool FailIn(int model, const std::string& what);

    // ---- classes (ClassLookup.cpp) ------------------------------------------

    uint32_t ImageIndex(const std::string& name);
    bool ParseClasses();
    int FindNestedModel(int outer, const std::string& name) const;
    std::string UsingsOf(const std::string& image) const;
    bool FindTop(const std::string& namespaze, const std::string& name, const Scope& scope, ClassHandle& out);
    ClassHandle FindNested(const ClassHandle& outer, const std::string& name);
    bool FindSimple(const std::string& name, const Scope& scope, ClassHandle& out);
    bool FindClass(const std::string& written, size_t arity, const Scope& scope, ClassHandle& out);

    // ---- type references (TypeReferences.cpp) -------------------------------

    uint32_t Intern(const TypeRef& ref);
    uint32_t RefOf(const ClassHandle& handle);
    uint32_t Wrap(uint32_t kind, uint32_t inner);
    bool CorlibClass(const char* name, const Scope& scope, uint32_t& out);
    bool ResolveType(const TypeText& text, const Scope& scope, uint32_t& out);
    ClassInfo InfoOf(uint32_t ref);
    static Primitive PrimitiveOf(const std::string& name);
    static uint32_t PrimitiveSize(Primitive kind, const std::string& name);
    std::string NameOfRef(uint32_t ref);
    bool IsVoid(uint32_t ref);

    // ---- bases (Members.cpp) ------------------------------------------------

    bool IsInterfaceRef(uint32_t ref);
    bool ResolveBases();

    // ---- members (Members.cpp) ----------------------------------------------

    static uint32_t AccessFlags(uint32_t modifiers, uint32_t defaultAccess);
    bool ResolveMembers();
    bool ResolveMembersOf(int index);
    // Set together with the literal bit, on const fields and on the named values of an enum.
    static constexpr uint32_t kFieldAttributeHasDefault = 0x8000;
    static constexpr uint32_t kMethodAttributeHideBySig = 0x80;
    bool MethodFlags(int index, MethodModel& method, bool isInterface);
    bool AddEnumMembers(int index);
    bool AddDelegateMembers(int index);

    // ---- constants and attributes (Attributes.cpp) --------------------------

    bool EnumMemberValue(const std::string& written, const Scope& scope, int64_t& value, uint32_t& enumRef);
    bool ConvertValue(const ValueText& value, uint32_t target, const Scope& scope, ConstantOut& out);
    bool FindAttributeConstructor(const ClassInfo& info, const std::vector<ValueText>& arguments, const Scope& scope, AttributeOut& out);
    bool FindAttributeField(ClassInfo info, const std::string& name, uint32_t& type);
    bool ResolveAttributeList(const std::vector<AttributeText>& texts, const Scope& scope, std::vector<AttributeOut>& out, uint32_t* flags,
                              bool onField);
    bool ResolveAttributes();

    // ---- order (Order.cpp) --------------------------------------------------

    void BuiltDependencies(uint32_t ref, std::set<int>& out);
    bool UsesArrays(uint32_t ref);
    bool Order();

    // ---- output (Emit.cpp) --------------------------------------------------

    uint32_t String(const std::string& text);
    uint32_t Constant(const ConstantOut& constant, std::vector<ConstantRecord>& constants);
    void Attributes(const std::vector<AttributeOut>& list, uint32_t& first, uint32_t& count, std::vector<AttributeRecord>& attributes,
                    std::vector<NamedArgumentRecord>& named, std::vector<ConstantRecord>& constants);
    template <typename Record>
    static void AppendSection(std::vector<uint8_t>& out, FileHeader& header, SectionIndex index, const std::vector<Record>& records);
    void Emit(uint64_t buildHash, std::vector<uint8_t>& out);

    const DeclarationSet& m_Declarations;
    const bool m_AllowLoaded;
    std::string& m_Error;
    std::vector<VurdelImage*> m_LoadedImages;
    // Model::image is an index into this list.
    std::vector<std::string> m_Images;
    std::vector<Model> m_Models;
    std::map<std::pair<std::string, std::string>, std::vector<int>> m_TopLevel;
    std::vector<TypeRef> m_Refs;
    std::map<TypeRef, uint32_t> m_RefIndex;
    // Has entries for external references only, added by RefOf.
    std::map<uint32_t, VurdelClass*> m_LoadedOfRef;
    // The argument lists of all generic instances end to end. After {5, 7} is stored at 0, a new
    // list {5} starts at 2.
    std::vector<uint32_t> m_TypeLists;
    // Maps a whole argument list to its start in m_TypeLists.
    std::map<std::vector<uint32_t>, uint32_t> m_TypeListIndex;
    // Model indices in build order, the inverse of Model::order.
    std::vector<int> m_Ordered;
    std::vector<char> m_Strings;
    std::map<std::string, uint32_t> m_StringIndex;
};
}
