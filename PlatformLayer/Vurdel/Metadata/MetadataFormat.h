#pragma once
#include <cstddef>
#include <cstdint>

// The layout of "global-metadata.dat", shared by its writer and its loader.
// Little-endian throughout. A header, then sections of fixed-size records;
// every name is an offset into the string heap, every type an index into
// the type-reference table. The writer orders type definitions so that a
// type's parent, interfaces, declaring type and the classes of its embedded
// values come before it; the loader relies on that (and checks it).
namespace vurdel::metadata
{
constexpr char kMagic[8] = {'V', 'U', 'R', 'D', 'E', 'L', 'M', 'D'};
// Bumped whenever a record changes.
constexpr uint32_t kFormatVersion = 1;
// Any index or reference that names nothing.
constexpr uint32_t kNone = 0xFFFFFFFFu;
// Method code: an index into the compiled-in method table, kNone for no
// body, or one of the runtime's own bodies.
constexpr uint32_t kCodeIntrinsicBase = 0xFFFFFF00u;
enum IntrinsicCode : uint32_t
{
    kCodeDelegateConstructor = kCodeIntrinsicBase,
    kCodeDelegateInvoke = kCodeIntrinsicBase + 1,
    kCodeIntrinsicEnd = kCodeIntrinsicBase + 2,
};

// The sections in file order: SECTION(member, record type).
#define VURDEL_METADATA_SECTIONS(SECTION)             \
    SECTION(strings, char)                            \
    SECTION(images, ImageRecord)                      \
    SECTION(types, TypeDefinitionRecord)              \
    SECTION(fields, FieldRecord)                      \
    SECTION(methods, MethodRecord)                    \
    SECTION(parameters, ParameterRecord)              \
    SECTION(genericParameters, GenericParameterRecord) \
    SECTION(typeReferences, TypeReferenceRecord)      \
    SECTION(typeLists, uint32_t)                      \
    SECTION(attributes, AttributeRecord)              \
    SECTION(namedArguments, NamedArgumentRecord)      \
    SECTION(constants, ConstantRecord)

struct ImageRecord
{
    uint32_t name;
};

enum TypeKindBits : uint32_t
{
    kTypeKindValueType = 1,
    kTypeKindEnum = 2,
    kTypeKindInterface = 4,
    kTypeKindDelegate = 8,
};

struct TypeDefinitionRecord
{
    uint32_t image;
    uint32_t name;       // with the backtick arity of generic definitions
    uint32_t namespaze;  // nested classes carry their outer class's
    uint32_t flags;      // type attributes
    uint32_t kind;       // TypeKindBits
    uint32_t parent;     // type reference; kNone at the root and for interfaces
    uint32_t declaringType;  // an earlier type definition, or kNone
    uint32_t enumUnderlying; // type reference of an enum's integer type
    int32_t instanceSize;    // header included; -1: laid out from the fields
    uint32_t alignment;      // of an unboxed value; 0: from the fields
    uint32_t staticsSize;    // bytes of static field storage; 0: from the fields
    uint32_t typeCode;       // element-type code of the class library's own types; 0 otherwise
    uint32_t firstGenericParameter;
    uint32_t genericParameterCount;
    uint32_t firstField;
    uint32_t fieldCount;
    uint32_t firstMethod;
    uint32_t methodCount;
    uint32_t firstInterface;  // into typeLists
    uint32_t interfaceCount;
    uint32_t firstAttribute;
    uint32_t attributeCount;
    uint32_t declaration;     // index into the binary's class table, or kNone
};

struct FieldRecord
{
    uint32_t name;
    uint32_t type;
    uint32_t flags;   // field attributes
    int32_t offset;   // -1: laid out by the runtime
    uint32_t firstAttribute;
    uint32_t attributeCount;
    uint32_t constant;    // literal fields: index into constants
    uint32_t nativeKind;  // the C++ member (NativeKind)
    uint32_t nativeSize;
};

struct MethodRecord
{
    uint32_t name;
    uint32_t returnType;
    uint32_t flags;  // method attributes
    uint32_t firstParameter;
    uint32_t parameterCount;
    uint32_t code;
    uint32_t firstGenericParameter;  // generic method definitions
    uint32_t genericParameterCount;
    uint32_t firstAttribute;
    uint32_t attributeCount;
};

struct ParameterRecord
{
    uint32_t name;
    uint32_t type;
};

struct GenericParameterRecord
{
    uint32_t name;
};

enum TypeReferenceKind : uint32_t
{
    kTypeReferenceDefinition = 1,  // a: type definition
    kTypeReferenceExternal = 2,    // a: image name, b: namespace, c: name ("Outer/Inner" for nested classes)
    kTypeReferenceByRef = 3,       // a: type reference
    kTypeReferenceArray = 4,       // a: element type reference (one dimension)
    kTypeReferenceGenericInstance = 5,  // a: definition type reference, b: first argument in typeLists, c: count
    kTypeReferenceClassParameter = 6,   // a: type definition, b: position
    kTypeReferenceMethodParameter = 7,  // a: method, b: position
};

struct TypeReferenceRecord
{
    uint32_t kind;
    uint32_t a;
    uint32_t b;
    uint32_t c;
};

struct AttributeRecord
{
    uint32_t type;         // the attribute class (type reference)
    uint32_t constructor;  // position among the attribute class's own methods; kNone: none called
    uint32_t firstArgument;  // into constants
    uint32_t argumentCount;
    uint32_t firstNamed;     // into namedArguments
    uint32_t namedCount;
};

struct NamedArgumentRecord
{
    uint32_t name;      // a public field of the attribute class or its bases
    uint32_t constant;  // into constants
};

enum ConstantKind : uint32_t
{
    kConstantInteger = 1,  // value: the bits of an int64
    kConstantReal = 2,     // value: the bits of a double
    kConstantString = 3,   // value: string offset
    kConstantNull = 4,
    kConstantType = 5,     // value: type reference
};

struct ConstantRecord
{
    uint32_t type;  // type reference the value has
    uint32_t kind;
    uint64_t value;
};

struct SectionRecord
{
    uint32_t offset;
    uint32_t size;
    uint32_t count;
    uint32_t recordSize;
};

enum SectionIndex : uint32_t
{
#define VURDEL_SECTION_INDEX(member, Record) kSection_##member,
    VURDEL_METADATA_SECTIONS(VURDEL_SECTION_INDEX)
#undef VURDEL_SECTION_INDEX
    kSectionCount
};

struct FileHeader
{
    char magic[8];
    uint32_t version;
    uint32_t headerSize;
    uint64_t fileSize;
    uint64_t checksum;   // XXH64 of the whole file with this field zero
    uint64_t buildHash;  // ties the file to the binary's declarations
    uint32_t sectionCount;
    uint32_t reserved;
    SectionRecord sections[kSectionCount];
};

static_assert(sizeof(FileHeader) == 48 + kSectionCount * sizeof(SectionRecord), "the header has no padding");
static_assert(offsetof(FileHeader, checksum) == 24, "the checksum is cleared at a fixed offset");
static_assert(sizeof(TypeDefinitionRecord) == 23 * 4 && sizeof(ConstantRecord) == 16, "records have no padding");

constexpr uint64_t kChecksumSeed = 0x5655524445'4C4D44ull;  // "VURDELMD"

// Section records start at multiples of this.
constexpr uint32_t kSectionAlignment = 8;
}
