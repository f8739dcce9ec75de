#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "PlatformLayer/Vurdel/VurdelInvoker.h"
#include "PlatformLayer/Vurdel/VurdelStackFrames.h"

// Translated classes. One declaration per managed class, in the source file
// that holds its method bodies, gives the class's metadata (from C#-like
// signature texts), binds its instance layout (the C++ struct: a reference
// class derives from VurdelObject, a value class is the plain value) and
// makes its bodies the methods' entry points:
//
//   struct Counter_t : VurdelObject { int32_t count; VurdelString* label; };
//
//   int32_t Counter_Add(Counter_t* self, int32_t amount)
//   {
//       VURDEL_METHOD_FRAME(Counter_Add);
//       return self->count += amount;
//   }
//
//   VURDEL_CLASS(Counter_t, "Game.dll", "public class Game.Counter")
//   {
//       VURDEL_FIELD("public int count", count);
//       VURDEL_FIELD("[SerializeField] private string label", label);
//       VURDEL_METHOD("public int Add(int amount)", Counter_Add);
//   }
//
// Signatures name types as C# does (keywords, names in the class's
// namespace and its parent namespaces, in the image's using namespaces or in
// System, System.Collections and System.Collections.Generic, or full names;
// "Outer/Inner" for nested classes, List<int>, int[], ref int).
// - Static fields live in the struct's nested `Statics`
//   (VURDEL_STATIC_FIELD); constants have no member (VURDEL_CONSTANT).
// - Enums and delegates are declared whole by their signature, without
//   members: VURDEL_TYPE(image, "public enum Game.Mode : byte { Off, On = 4 }"),
//   VURDEL_TYPE(image, "public delegate void Game.Done(int score)").
// - Generic classes ("public class Game.Pool<T>") share one body per method
//   for every T: such a body reads T from its self's class, takes a T
//   parameter as GenericArgument and gives a T result through a trailing
//   GenericResult (VurdelNativeSignature.h). Fields of type T have no member.
// The metadata
// tool writes every declaration linked into a binary to "global-metadata.dat"
// at build time; the runtime loads that file (or, without a data folder, the
// declarations themselves) and checks each C++ member and body against its
// signature. Declarations only record pointers and texts: nothing here runs
// before the metadata is collected.
namespace vurdel
{
// The loaded class of a translated struct, and the loaded method of a body;
// null until the metadata is loaded.
template <typename T>
inline VurdelClass* tClassOf = nullptr;
template <auto Body>
inline const VurdelMethod* tMethodOf = nullptr;

template <typename T>
VurdelClass* ClassOf()
{
    return tClassOf<T>;
}

enum class FieldStorage : uint8_t
{
    kNone,      // no C++ member: constants, fields the runtime lays out
    kInstance,  // offset from the object start (a value class's boxed start)
    kStatic,    // offset in the class's Statics struct
};

struct FieldDeclaration
{
    const char* signature;
    int32_t offset;  // -1 without C++ member
    FieldStorage storage;
    NativeSlot native;  // the C++ member; kNone without one
};

struct MethodDeclaration
{
    const char* signature;
    VurdelMethodPointer body;  // null: abstract, interface and generic definitions without body
    VurdelInvoker staticInvoker;
    VurdelInvoker instanceInvoker;  // null when the body cannot take a self
    const NativeSignature* native;
    const VurdelMethod** handle;  // receives the loaded method
};

struct ClassLayout
{
    int32_t instanceSize;  // sizeof the struct (the value for value classes); -1: laid out by the runtime
    uint32_t alignment;
    uint32_t staticsSize;  // sizeof T::Statics, the class's static fields; 0 without
    bool isObject;         // the struct derives from VurdelObject
};

// Receives a class's members while the declarations are collected.
class MemberSink
{
public:
    virtual void AddField(const FieldDeclaration& field) = 0;
    virtual void AddMethod(const MethodDeclaration& method) = 0;

protected:
    ~MemberSink() = default;
};

template <typename T>
concept HasStatics = requires { typename T::Statics; };

template <typename T>
constexpr ClassLayout LayoutOf()
{
    uint32_t staticsSize = 0;
    if constexpr (HasStatics<T>)
        staticsSize = static_cast<uint32_t>(sizeof(typename T::Statics));
    return ClassLayout{static_cast<int32_t>(sizeof(T)), static_cast<uint32_t>(alignof(T)), staticsSize, std::is_base_of_v<VurdelObject, T>};
}

template <auto Body>
MethodDeclaration MakeMethodDeclaration(const char* signature)
{
    using Function = decltype(Body);
    static_assert(std::is_pointer_v<Function> && std::is_function_v<std::remove_pointer_t<Function>>, "a body is a function");
    using Invoker = InvokerFor<Function>;
    return MethodDeclaration{signature, reinterpret_cast<VurdelMethodPointer>(Body), &Invoker::Static, Invoker::InstanceOrNull(),
                             &NativeSignatureOf<Function>::kSignature, &tMethodOf<Body>};
}

// What a declaration body adds members through (the `c` of the macros).
template <typename T>
class ClassMembers
{
public:
    using Self = T;
    explicit ClassMembers(MemberSink& sink) : m_Sink(sink) {}

    // An instance field at the member's offset in the struct.
    template <typename Member>
    ClassMembers& Field(const char* signature, size_t offset)
    {
        const size_t header = std::is_base_of_v<VurdelObject, T> ? 0 : kVurdelObjectHeaderSize;
        m_Sink.AddField(FieldDeclaration{signature, static_cast<int32_t>(offset + header), FieldStorage::kInstance, NativeSlotOf<Member>()});
        return *this;
    }
    // A static field at the member's offset in T::Statics.
    template <typename Member>
    ClassMembers& StaticField(const char* signature, size_t offset)
    {
        m_Sink.AddField(FieldDeclaration{signature, static_cast<int32_t>(offset), FieldStorage::kStatic, NativeSlotOf<Member>()});
        return *this;
    }
    // A field without C++ member: constants ("public const int Max = 4"), and
    // fields the runtime lays out (in classes without struct, and fields of
    // generic parameter type).
    ClassMembers& Field(const char* signature)
    {
        m_Sink.AddField(FieldDeclaration{signature, -1, FieldStorage::kNone, NativeSlot{NativeKind::kNone, 0}});
        return *this;
    }
    template <auto Body>
    ClassMembers& Method(const char* signature)
    {
        m_Sink.AddMethod(MakeMethodDeclaration<Body>(signature));
        return *this;
    }
    // A method without body: abstract and interface methods, generic method
    // definitions.
    ClassMembers& Method(const char* signature)
    {
        m_Sink.AddMethod(MethodDeclaration{signature, nullptr, nullptr, nullptr, nullptr, nullptr});
        return *this;
    }

private:
    MemberSink& m_Sink;
};

// Classes declared without a C++ struct: the runtime lays them out.
struct NoLayout
{
};

using DeclareMembers = void (*)(MemberSink& sink);

// One declared class, linked into the list of compiled-in declarations by
// its constructor (static initialisation; nothing else runs then).
struct ClassRegistration
{
    ClassRegistration(const char* image, const char* signature, ClassLayout layout, VurdelClass** handle, DeclareMembers declare);
    // Not copyable: the list links this very object, and a copyable result
    // may reach its variable through a temporary.
    ClassRegistration(const ClassRegistration&) = delete;
    ClassRegistration& operator=(const ClassRegistration&) = delete;

    const char* image;
    const char* signature;
    ClassLayout layout;
    VurdelClass** handle;  // null for classes without struct
    DeclareMembers declare;
    const ClassRegistration* next;
};

// The using namespaces of an image's signatures ("KestuEngine; KestuEngine.Events").
struct ImageRegistration
{
    ImageRegistration(const char* image, const char* usings);
    ImageRegistration(const ImageRegistration&) = delete;
    ImageRegistration& operator=(const ImageRegistration&) = delete;

    const char* image;
    const char* usings;
    const ImageRegistration* next;
};

template <typename T>
ClassRegistration MakeClassRegistration(const char* image, const char* signature, DeclareMembers declare)
{
    if constexpr (std::is_same_v<T, NoLayout>)
        return ClassRegistration(image, signature, ClassLayout{-1, 8, 0, true}, nullptr, declare);
    else
        return ClassRegistration(image, signature, LayoutOf<T>(), &tClassOf<T>, declare);
}
}

#define VURDEL_JOIN_(a, b) a##b
#define VURDEL_JOIN(a, b) VURDEL_JOIN_(a, b)

// Declares a translated class whose layout is the struct Type; a braced body
// of member declarations follows.
#define VURDEL_CLASS(Type, imageName, signature) VURDEL_CLASS_AT_(Type, imageName, signature, __COUNTER__)
// Declares a class without struct (enums, interfaces, delegates, classes
// without fields of their own).
#define VURDEL_TYPE(imageName, signature) VURDEL_CLASS_AT_(::vurdel::NoLayout, imageName, signature, __COUNTER__)

#define VURDEL_CLASS_AT_(Type, imageName, signature, n)                                                                    \
    static void VURDEL_JOIN(VurdelDeclare_, n)(::vurdel::ClassMembers<Type> & c);                                          \
    static const ::vurdel::ClassRegistration VURDEL_JOIN(s_VurdelClass_, n) = ::vurdel::MakeClassRegistration<Type>(      \
        imageName, signature, [](::vurdel::MemberSink& sink) {                                                             \
            ::vurdel::ClassMembers<Type> members(sink);                                                                    \
            VURDEL_JOIN(VurdelDeclare_, n)(members);                                                                       \
        });                                                                                                                \
    static void VURDEL_JOIN(VurdelDeclare_, n)([[maybe_unused]] ::vurdel::ClassMembers<Type> & c)

#define VURDEL_IMAGE(imageName, usings) \
    static const ::vurdel::ImageRegistration VURDEL_JOIN(s_VurdelImage_, __COUNTER__)(imageName, usings)

#define VURDEL_SELF_ std::remove_reference_t<decltype(c)>::Self

// Members, inside a declaration body.
#define VURDEL_FIELD(signature, member) c.Field<decltype(VURDEL_SELF_::member)>(signature, offsetof(VURDEL_SELF_, member))
#define VURDEL_STATIC_FIELD(signature, member) \
    c.StaticField<decltype(VURDEL_SELF_::Statics::member)>(signature, offsetof(VURDEL_SELF_::Statics, member))
#define VURDEL_RUNTIME_FIELD(signature) c.Field(signature)
#define VURDEL_CONSTANT(signature) c.Field(signature)
#define VURDEL_METHOD(signature, body) c.Method<&body>(signature)
#define VURDEL_ABSTRACT_METHOD(signature) c.Method(signature)

// The receiver test alone, first statement of a translated instance body
// that keeps no frame of its own (a small accessor): a null self raises
// System.NullReferenceException in the caller.
#define VURDEL_RECEIVER(body) ::vurdel::CheckReceiver(self, ::vurdel::tMethodOf<&body>)

// First statement of a translated body: the receiver test of an instance
// body (a null self raises System.NullReferenceException in the caller, as
// C# checks the object a method is called on), then its frame for stack
// traces, with the file and line of this statement.
#define VURDEL_METHOD_FRAME(body)                                                                \
    VURDEL_RECEIVER(body);                                                                       \
    static constexpr const char* vurdelFrameFile_ = ::vurdel::ProjectSourcePath(__FILE__);      \
    VurdelFrameScope vurdelFrame_(::vurdel::tMethodOf<&body>, vurdelFrameFile_, __LINE__)
