#pragma once
#include <cstddef>
#include <type_traits>

struct VurdelMethod;

// How translated code holds an object reference it may call through: the
// reference fields of script classes, GetComponent results and elements of
// reference arrays are Refs. Going through one (->, *) is C#'s member access
// on a reference: a null one raises System.NullReferenceException ("Object
// reference not set to an instance of an object."), which the engine call
// that entered the scripts logs with the script's stack before the frame goes
// on. Everything else a script does with a reference (pass it on, store it,
// compare it, test it for null) reads it as it is and raises nothing, as C#
// does; calls on it are checked by the callee's receiver test
// (VURDEL_RECEIVER, which VURDEL_METHOD_FRAME begins with). Hold a reference
// read into a local as a Ref too: a raw T* local goes through unchecked.
//
// A Ref is the reference itself: the same bytes as a T*, so a field stays
// where the metadata, the collector and the serializer expect a reference.
// The check is one compare and a branch to an out-of-line raise.
namespace vurdel
{
[[noreturn]] void RaiseNullObjectReference();

template <typename T>
class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) : m_Object(nullptr) {}
    Ref(T* object) : m_Object(object) {}
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    Ref(Ref<U> other) : m_Object(other.Get())
    {
    }

    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }

    // The reference as it is, null included: arguments, stores, comparisons.
    operator T*() const { return m_Object; }
    T* Get() const { return m_Object; }
    // static_cast<Derived*>(ref): the unchecked downcast translated code
    // makes where it knows the class.
    template <typename U>
        requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>)
    explicit operator U*() const
    {
        return static_cast<U*>(m_Object);
    }
    // The slot itself, for code that stores through a T** as C#'s ref does.
    T** Address() { return &m_Object; }

    // The reference after the null check: what a call through it reaches.
    T* Checked() const
    {
        if (m_Object == nullptr) [[unlikely]]
            RaiseNullObjectReference();
        return m_Object;
    }

    friend bool operator==(Ref a, std::nullptr_t) { return a.m_Object == nullptr; }
    template <typename U>
    friend bool operator==(Ref a, U* b)
    {
        return a.m_Object == b;
    }
    template <typename U>
    friend bool operator==(Ref a, Ref<U> b)
    {
        return a.m_Object == b.Get();
    }

private:
    T* m_Object;
};

template <typename T>
inline constexpr bool kIsRef = false;
template <typename T>
inline constexpr bool kIsRef<Ref<T>> = true;

// A reference the script dereferences: null raises
// System.NullReferenceException.
template <typename T>
T* Checked(T* reference)
{
    if (reference == nullptr) [[unlikely]]
        RaiseNullObjectReference();
    return reference;
}
template <typename T>
T* Checked(Ref<T> reference)
{
    return reference.Checked();
}

// A translated body's receiver test (VURDEL_RECEIVER): C# checks the
// object an instance method is called on before the call, so the raise
// happens before the callee's frame opens and the stack ends in the caller.
// A static body has no `self` of its own and finds StaticBody; a static
// method with a parameter named self is told apart by its metadata only
// when that parameter is null.
struct StaticBody
{
};
void RaiseNullReceiver(const VurdelMethod* method);
inline void CheckReceiver(StaticBody, const VurdelMethod*) {}
template <typename T>
inline void CheckReceiver(T* self, const VurdelMethod* method)
{
    if (self == nullptr) [[unlikely]]
        RaiseNullReceiver(method);
}
template <typename T>
inline void CheckReceiver(Ref<T> self, const VurdelMethod* method)
{
    CheckReceiver(self.Get(), method);
}
template <typename T>
    requires(!std::is_pointer_v<T>)
inline void CheckReceiver(const T&, const VurdelMethod*)
{
}
}

// What `self` names in a static translated body (see CheckReceiver).
inline constexpr vurdel::StaticBody self{};

static_assert(sizeof(vurdel::Ref<int>) == sizeof(int*) && std::is_trivially_copyable_v<vurdel::Ref<int>> &&
                  std::is_trivially_default_constructible_v<vurdel::Ref<int>> && std::is_standard_layout_v<vurdel::Ref<int>>,
              "a Ref is laid out, copied and zeroed as the reference it holds");
