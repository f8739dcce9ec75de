#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The signature texts of declarations, parsed. The grammar is a small part
// of C#'s:
//   class:  [attributes] modifiers (class|struct|interface) Namespace.Outer/Name<T, U> : Base, IFace
//           [attributes] modifiers enum Namespace.Name : short { A, B = 4, C }
//           [attributes] modifiers delegate Return Namespace.Name<T>(Type name, ...)
//   field:  [attributes] modifiers Type name       modifiers const Type name = value
//           the name may be an automatic property's "<name>k__BackingField"; type
//           arguments follow their type's name without a space
//   method: [attributes] modifiers Return Name<T>(ref Type name, ...)
//           [attributes] modifiers .ctor(...)      static .cctor()
// Attributes take constant arguments: numbers, strings, true/false, null,
// typeof(Type), Enum.Member (joined with |), and Field = value.
namespace vurdel::metadata
{
// A type as written.
struct TypeText
{
    std::string name;                // "int", "List", "KestuEngine.Object", "Outer/Inner"
    std::vector<TypeText> arguments; // generic arguments
    uint32_t arrayRank = 0;          // one-dimensional arrays: how many "[]"
    bool byRef = false;              // ref and out parameters
};

struct ValueText
{
    enum Kind
    {
        kNull,
        kBool,
        kInteger,
        kReal,
        kString,
        kType,
        kEnumMembers,  // "Type.Member" words joined with |; kInteger parts join in too
    };
    Kind kind = kNull;
    bool boolean = false;
    int64_t integer = 0;
    double real = 0.0;
    bool realIsSingle = false;      // written with an f suffix
    std::string text;               // strings
    TypeText type;                  // typeof
    std::vector<std::string> members;  // "AttributeTargets.Class", ...
};

struct AttributeText
{
    TypeText type;
    std::vector<ValueText> arguments;
    std::vector<std::pair<std::string, ValueText>> named;
};

enum ModifierBits : uint32_t
{
    kModifierPublic = 1u << 0,
    kModifierPrivate = 1u << 1,
    kModifierProtected = 1u << 2,
    kModifierInternal = 1u << 3,
    kModifierStatic = 1u << 4,
    kModifierAbstract = 1u << 5,
    kModifierSealed = 1u << 6,
    kModifierVirtual = 1u << 7,
    kModifierOverride = 1u << 8,
    kModifierNew = 1u << 9,
    kModifierReadOnly = 1u << 10,
    kModifierConst = 1u << 11,
};

struct ParameterText
{
    TypeText type;
    std::string name;
};

struct ClassText
{
    enum Kind
    {
        kClass,
        kStruct,
        kInterface,
        kEnum,
        kDelegate,
    };
    std::vector<AttributeText> attributes;
    uint32_t modifiers = 0;
    Kind kind = kClass;
    std::string namespaze;
    std::vector<std::string> path;  // enclosing classes, then the class's own name
    std::vector<std::string> genericParameters;
    std::vector<TypeText> bases;    // the parent first when it is a class; enums: the underlying type
    std::vector<std::pair<std::string, int64_t>> enumValues;
    TypeText delegateReturn;
    std::vector<ParameterText> delegateParameters;
};

struct FieldText
{
    std::vector<AttributeText> attributes;
    uint32_t modifiers = 0;
    TypeText type;
    std::string name;
    bool hasValue = false;
    ValueText value;
};

struct MethodText
{
    std::vector<AttributeText> attributes;
    uint32_t modifiers = 0;
    TypeText returnType;  // "void" for constructors
    std::string name;
    std::vector<std::string> genericParameters;
    std::vector<ParameterText> parameters;
};

// Each answers false with a message naming what it could not read.
bool ParseClassText(const std::string& text, ClassText& out, std::string& error);
bool ParseFieldText(const std::string& text, FieldText& out, std::string& error);
bool ParseMethodText(const std::string& text, MethodText& out, std::string& error);

// "List<int>[]" back to text, for messages.
std::string FormatTypeText(const TypeText& type);
}
