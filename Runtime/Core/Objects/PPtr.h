#pragma once
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/IPersistentManager.h"
#include "Runtime/Serialize/SerializeTraits.h"

// An object reference held in memory as one instance ID. Serialized it is a
// file-relative {file ID, path ID} pair (transfer flag
// kTransferFileRelativeReferences) or the raw ID; the back ends convert.
class PPtrBase
{
public:
    // 0 gives null; otherwise the map entry (read without the lock: main
    // thread only), or when absent a load from disk.
    static Object* Dereference(const InstanceID* instanceID);

    InstanceID GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(InstanceID id) { m_InstanceID = id; }
    bool IsNull() const { return m_InstanceID == kInstanceIDNone; }

protected:
    template <class>
    friend struct SerializeTraits;

    InstanceID m_InstanceID = kInstanceIDNone;
};

template <class T>
class PPtr : public PPtrBase
{
public:
    PPtr() = default;
    explicit PPtr(InstanceID id) { m_InstanceID = id; }
    PPtr(const T* object) { m_InstanceID = object != nullptr ? object->GetInstanceID() : kInstanceIDNone; }

    // The referenced object when it is alive or loads and is a T, else null:
    // an ID read from data may name an object of another class.
    T* Get() const
    {
        return CheckedObjectCast<T>(Dereference(&m_InstanceID));
    }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }

    bool operator==(const PPtr& other) const { return m_InstanceID == other.m_InstanceID; }
};

static_assert(sizeof(PPtr<Object>) == sizeof(InstanceID), "a reference is one instance ID in memory");

// How the back ends turn a file-relative reference into an instance ID and
// back: through the persistent manager, relative to the file being read or
// written.
struct PersistentReferenceConversions
{
    static InstanceID LocalReferenceToInstanceID(const LocalReference& reference) { return ::LocalReferenceToInstanceID(reference); }
    static LocalReference InstanceIDToLocalReference(InstanceID id) { return ::InstanceIDToLocalReference(id); }
};

// Type names of references: "PPtr<" + the class's registered name + ">".
// Longer names are cut.
constexpr size_t kPPtrTypeNameCapacity = 96;

struct PPtrTypeName
{
    explicit PPtrTypeName(const TypeRecord* target);
    char text[kPPtrTypeNameCapacity];
};

// The type record of a reference's target class.
template <class T>
struct PPtrTarget
{
    static const TypeRecord* GetTypeRecord() { return T::GetTypeRecordStatic(); }
};

// Native classes that fields refer to where the class itself is only
// declared (its code lives in a library the owner does not depend on): the
// record comes from the native type table. Declared here, beside the
// template, so every use of such a reference sees the same answer.
#define KESTU_DECLARED_PPTR_TARGET(Name)                                         \
    class Name;                                                                  \
    template <>                                                                  \
    struct PPtrTarget<Name>                                                      \
    {                                                                            \
        static const TypeRecord* GetTypeRecord() { return &NativeType::Name; } \
    };
KESTU_DECLARED_PPTR_TARGET(AudioMixerGroup)
KESTU_DECLARED_PPTR_TARGET(LightProbes)
KESTU_DECLARED_PPTR_TARGET(PhysicMaterial)
KESTU_DECLARED_PPTR_TARGET(Sprite)
KESTU_DECLARED_PPTR_TARGET(SpriteAtlas)
KESTU_DECLARED_PPTR_TARGET(Texture2D)
KESTU_DECLARED_PPTR_TARGET(VurdelScript)
#undef KESTU_DECLARED_PPTR_TARGET
namespace TextRendering { class Font; }
template <>
struct PPtrTarget<TextRendering::Font>
{
    static const TypeRecord* GetTypeRecord() { return &NativeType::Font; }
};

// Built on first use, which comes after class registration: no object exists before.
template <class T>
const char* GetPPtrTypeString()
{
    static const PPtrTypeName name(PPtrTarget<T>::GetTypeRecord());
    return name.text;
}

// Object references: "PPtr<Class>" with "m_FileID" ("int") and "m_PathID"
// ("SInt64"), 12 bytes in the streams.
template <class T>
struct SerializeTraits<PPtr<T>>
{
    static const char* GetTypeString() { return GetPPtrTypeString<T>(); }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr bool MayHoldObjectReferences() { return true; }
    static constexpr size_t kMinimumStreamSize = 12;

    template <class TransferFunction>
    static void Transfer(PPtr<T>& data, TransferFunction& transfer)
    {
        transfer.template TransferObjectReference<PersistentReferenceConversions>(data.m_InstanceID);
    }
};

// A reference held as an object pointer: transferred as a PPtr. Reading
// points it at the object of the ID read; a remap that writes back points it
// at the object of the functor's answer (null for 0 or an object of another
// class). Main thread: it looks objects up without the map lock.
template <class T, class TransferFunction>
void TransferObjectPointer(T*& object, const char* name, TransferFunction& transfer, TransferMetaFlags metaFlags = kMetaFlagNone)
{
    PPtr<T> reference(object);
    transfer.Transfer(reference, name, metaFlags);
    if constexpr (TransferFunction::IsReading())
    {
        object = reference.Get();
    }
    else if constexpr (TransferFunction::IsRemapReferenceTransfer())
    {
        if (transfer.IsWritingBack())
        {
            object = CheckedObjectCast<T>(Object::IDToPointer(reference.GetInstanceID()));
        }
    }
}
