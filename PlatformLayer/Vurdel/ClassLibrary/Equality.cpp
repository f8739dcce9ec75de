/*
 * Answers whether a reference fits a class and whether two values are equal, and computes their
 * hash codes. The object functions take references; the value functions take a class plus the
 * address of raw storage, and pass over to the object functions when that class is a reference
 * class. Both groups settle the cheap cases first (identity, null, strings, primitive kinds) and
 * only then look in the vtable for a managed override to call. The Equals and GetHashCode methods
 * found for objects are remembered per thread, so repeated lookups on one class skip the search.
 */
#include <cmath>
#include <cstring>

#include "PlatformLayer/Vurdel/ClassLibrary/ClassLibraryInternal.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

// Casts, unboxing and the equality and hashing the collections use.
namespace vurdel
{
namespace
{
// Copies the bytes out with memcpy, so the address needs no alignment for T and storage of one
// type may be read as another. FloatHash relies on that to see a float's bits as an integer. At
// least sizeof(T) bytes must be readable at the address.
template <typename T>
T Read(const void* address)
{
    T value;
    std::memcpy(&value, address, sizeof(T));
    return value;
}

template <typename T>
bool FloatEquals(const void* a, const void* b)
{
    const T x = Read<T>(a);
    const T y = Read<T>(b);
    // The class library's Equals: NaN equals NaN, and +0 equals -0.
    return x == y || (std::isnan(x) && std::isnan(y));
}

template <typename T>
int32_t FloatHash(const void* value)
{
    const T x = Read<T>(value);
    if (x == 0)
        return 0;  // +0 and -0 are equal, so they hash alike
    if constexpr (sizeof(T) == 4)
        return Read<int32_t>(value);
    else
    {
        // Folding the halves with xor lets both reach the 32-bit result. For 1.0 the bits are
        // 0x3FF0000000000000, which gives 0 ^ 0x3FF00000 = 1072693248.
        const int64_t bits = Read<int64_t>(value);
        return static_cast<int32_t>(bits) ^ static_cast<int32_t>(bits >> 32);
    }
}

int32_t StringHash(const VurdelString* string)
{
    // FNV-1a over the UTF-16 units.
    uint32_t hash = 0x811c9dc5u;
    // The stored length ends the loop, so a zero unit inside the text is hashed like any other.
    // The unsigned type makes the multiplication wrap, where a signed one would overflow.
    for (int32_t i = 0; i < string->length; ++i)
        hash = (hash ^ string->chars[i]) * 0x01000193u;
    return static_cast<int32_t>(hash);
}

// The class's override of a method System.Object or System.ValueType declare,
// or null when it inherits theirs.
const VurdelMethod* OwnOverride(VurdelClass* klass, const char* name, uint32_t parameterCount)
{
    const VurdelMethod* method = FindVirtual(klass, name, parameterCount);
    if (method == nullptr)
        return nullptr;
    const VurdelClass* declaring = method->klass;
    const VurdelCorlib& corlib = Corlib();
    // A method declared by Object or ValueType means klass has no rule of its own. Null then sends
    // ValuesEqual and ValueHashCode on to their own work on the bytes or fields.
    return declaring == corlib.object || declaring == corlib.valueType ? nullptr : method;
}

// Field by field, for values that hold references.
bool FieldsEqual(VurdelClass* klass, const char* a, const char* b)
{
    for (uint32_t i = 0; i < klass->fieldCount; ++i)
    {
        const VurdelField& field = klass->fields[i];
        // Static and literal fields have no storage inside the value, so their offsets must not be
        // applied to a and b.
        if ((field.flags & (VURDEL_FIELD_ATTRIBUTE_STATIC | VURDEL_FIELD_ATTRIBUTE_LITERAL)) != 0)
            continue;
        // Field offsets count from the start of a boxed object, while a and b point at bare
        // values. With a 16-byte header, a field at offset 20 is read at a + 4.
        const size_t at = static_cast<size_t>(field.offset) - kVurdelObjectHeaderSize;
        VurdelClass* fieldClass = field.type->klass;
        // The two branches recurse: references are compared by what their objects hold, and nested
        // values go back through ValuesEqual with their own class.
        if (!fieldClass->isValueType)
        {
            if (!ObjectEquals(Read<VurdelObject*>(a + at), Read<VurdelObject*>(b + at)))
                return false;
        }
        else if (!ValuesEqual(fieldClass, a + at, b + at))
        {
            return false;
        }
    }
    return true;
}
}

// Matches on name and parameter count only; parameter types play no part. When several entries
// match, the one in the highest slot wins. Null means no entry matched.
const VurdelMethod* FindVirtual(VurdelClass* klass, const char* name, uint32_t parameterCount)
{
    // The decrement sits in the test so that the unsigned index never goes below zero inside the
    // loop: three entries are visited as 2, 1, 0, and an empty table is not entered.
    for (uint32_t i = klass->vtableCount; i-- > 0;)
    {
        const VurdelMethod* method = klass->vtable[i];
        if (method->parameterCount == parameterCount && std::strcmp(method->name, name) == 0)
            return method;
    }
    return nullptr;
}

namespace
{
// The class's override of one of System.Object's virtuals. Overrides keep the
// slot Object gives the method, so the slot is found once (on Object's own
// table) and each class is asked only whether that slot holds the method:
// hashed collections ask for Equals and GetHashCode on every lookup, and a
// search by name costs a string compare per table entry.
class ObjectVirtualSlot
{
public:
    // Only the pointer to the name is kept, so the text must outlive this object; both users pass
    // string literals.
    ObjectVirtualSlot(const char* name, uint32_t parameterCount) : m_Name(name), m_ParameterCount(parameterCount) {}

    // A class's methods never change once built, so the last class's answer
    // is kept: hashed collections ask it of the same few classes on every
    // lookup.
    const VurdelMethod* In(VurdelClass* klass)
    {
        if (klass == m_LastClass)
            return m_LastMethod;
        const VurdelMethod* method = Find(klass);
        // A null answer is not stored, so the remembered class and method stay a matching pair.
        if (method != nullptr)
        {
            m_LastClass = klass;
            m_LastMethod = method;
        }
        return method;
    }

private:
    const VurdelMethod* Find(VurdelClass* klass)
    {
        // A negative m_Slot means that Object's slot is not known yet. If Object yields no usable
        // slot, it stays negative, this call searches by name, and the next call tries again.
        if (m_Slot < 0)
        {
            const VurdelMethod* declared = FindVirtual(Corlib().object, m_Name, m_ParameterCount);
            if (declared == nullptr || declared->slot < 0)
                return FindVirtual(klass, m_Name, m_ParameterCount);
            m_Slot = declared->slot;
        }
        if (static_cast<uint32_t>(m_Slot) < klass->vtableCount)
        {
            // The slot is only a hint: name and parameter count are checked again, and a mismatch
            // falls through to the full search by name.
            const VurdelMethod* method = klass->vtable[m_Slot];
            if (method != nullptr && method->parameterCount == m_ParameterCount && std::strcmp(method->name, m_Name) == 0)
                return method;
        }
        return FindVirtual(klass, m_Name, m_ParameterCount);
    }

    const char* m_Name;
    uint32_t m_ParameterCount;
    int32_t m_Slot = -1;
    VurdelClass* m_LastClass = nullptr;
    const VurdelMethod* m_LastMethod = nullptr;
};
}

// Gives an enum the kind of its underlying type, so an enum over int yields kInt32 and the
// switches in ValuesEqual and ValueHashCode treat it as a number. Null, structs and reference
// classes yield kNone.
PrimitiveKind PrimitiveOf(const VurdelClass* klass)
{
    if (klass == nullptr)
        return PrimitiveKind::kNone;
    if (klass->isEnum)
        klass = klass->elementClass;
    switch (klass->byvalType.typeEnum)
    {
        case VURDEL_TYPE_BOOLEAN: return PrimitiveKind::kBoolean;
        case VURDEL_TYPE_CHAR: return PrimitiveKind::kChar;
        case VURDEL_TYPE_I1: return PrimitiveKind::kSByte;
        case VURDEL_TYPE_U1: return PrimitiveKind::kByte;
        case VURDEL_TYPE_I2: return PrimitiveKind::kInt16;
        case VURDEL_TYPE_U2: return PrimitiveKind::kUInt16;
        case VURDEL_TYPE_I4: return PrimitiveKind::kInt32;
        case VURDEL_TYPE_U4: return PrimitiveKind::kUInt32;
        case VURDEL_TYPE_I8: return PrimitiveKind::kInt64;
        case VURDEL_TYPE_U8: return PrimitiveKind::kUInt64;
        case VURDEL_TYPE_R4: return PrimitiveKind::kSingle;
        case VURDEL_TYPE_R8: return PrimitiveKind::kDouble;
        case VURDEL_TYPE_I: return PrimitiveKind::kIntPtr;
        case VURDEL_TYPE_U: return PrimitiveKind::kUIntPtr;
        default: return PrimitiveKind::kNone;
    }
}

bool IsIntegerPrimitive(PrimitiveKind kind)
{
    // A range test over the enumerators, so it depends on the order in which PrimitiveKind
    // declares them; moving or inserting one can change the answer.
    return kind >= PrimitiveKind::kSByte && kind <= PrimitiveKind::kUInt64;
}

void RaiseNullObjectReference() { RaiseNullReference("Object reference not set to an instance of an object."); }

VurdelObject* CastClass(VurdelObject* object, VurdelClass* klass)
{
    // Null passes a cast to any class. The message is put together only after the check has
    // failed, which keeps successful casts free of string work.
    if (object == nullptr || vurdel_class_is_subclass_of(object->klass, klass, true))
        return object;
    const std::string message = "Specified cast is not valid. (" + TypeFullName(object->klass) + " to " + TypeFullName(klass) + ")";
    RaiseInvalidCast(message.c_str());
}

// Returns the address of the value inside the box rather than a copy, so writes through it change
// the box. An int box opens as an enum over int and the reverse, but a box of one enum does not
// open as another enum, even over the same underlying type.
void* Unbox(VurdelObject* box, VurdelClass* klass)
{
    if (box == nullptr)
        RaiseNullReference("Object reference not set to an instance of an object.");
    VurdelClass* held = box->klass;
    // Exactly the class, or an enum and its underlying type either way.
    const bool fits = held == klass || (held->isEnum && held->elementClass == klass) || (klass->isEnum && klass->elementClass == held);
    if (!fits || !held->isValueType)
    {
        const std::string message = "Specified cast is not valid. (" + TypeFullName(held) + " to " + TypeFullName(klass) + ")";
        RaiseInvalidCast(message.c_str());
    }
    return VurdelBoxedValue(box);
}

bool ObjectEquals(VurdelObject* object, VurdelObject* other)
{
    // Identity comes first, which also makes two nulls equal; after the next test both references
    // are known to be non-null.
    if (object == other)
        return true;
    if (object == nullptr || other == nullptr)
        return false;
    if (object->klass == Corlib().string)
        return other->klass == object->klass && StringsEqual(static_cast<VurdelString*>(object), static_cast<VurdelString*>(other));
    // Each thread has its own slot, so the remembered class and method can be updated without a
    // lock.
    static thread_local ObjectVirtualSlot equalsSlot("Equals", 1);
    const VurdelMethod* equals = equalsSlot.In(object->klass);
    // Object's own Equals means identity, which has already failed above, so the call can be
    // saved.
    if (equals == nullptr || equals->klass == Corlib().object)
        return false;
    // A reference class's override is called through its body: hashed
    // collections of engine objects compare on every lookup, and the invoke
    // would box the result. Boxed values need the invoke's unboxing.
    if (!object->klass->isValueType && equals->body != nullptr)
        return reinterpret_cast<bool (*)(VurdelObject*, VurdelObject*)>(equals->body)(object, other);
    void* arguments[] = {other};
    VurdelObject* result = Invoke(equals, object, arguments);
    // The invoke hands back a boxed bool, read here as one byte; a null result counts as not
    // equal.
    return result != nullptr && *static_cast<const uint8_t*>(VurdelBoxedValue(result)) != 0;
}

int32_t ObjectHashCode(VurdelObject* object)
{
    if (object == nullptr)
        return 0;
    if (object->klass == Corlib().string)
        return StringHash(static_cast<VurdelString*>(object));
    static thread_local ObjectVirtualSlot hashSlot("GetHashCode", 0);
    const VurdelMethod* hash = hashSlot.In(object->klass);
    // The direct call follows the same split as in ObjectEquals: only a reference class with a
    // native body is called without Invoke, and the int32_t then comes back unboxed.
    if (!object->klass->isValueType && hash->body != nullptr)
        return reinterpret_cast<int32_t (*)(VurdelObject*)>(hash->body)(object);
    VurdelObject* result = Invoke(hash, object, nullptr);
    return result != nullptr ? Read<int32_t>(VurdelBoxedValue(result)) : 0;
}

VurdelString* ObjectToString(VurdelObject* object)
{
    if (object == nullptr)
        return nullptr;
    // A string is its own text, so the same object is returned and nothing is allocated.
    if (object->klass == Corlib().string)
        return static_cast<VurdelString*>(object);
    const VurdelMethod* toString = FindVirtual(object->klass, "ToString", 0);
    return reinterpret_cast<VurdelString*>(Invoke(toString, object, nullptr));
}

// Both addresses point at storage of type klass. For a reference class that storage holds a
// pointer, which is read out before comparing.
bool ValuesEqual(VurdelClass* klass, const void* a, const void* b)
{
    if (!klass->isValueType)
        return ObjectEquals(Read<VurdelObject*>(a), Read<VurdelObject*>(b));
    // Floating-point kinds cannot use a byte compare, since +0 and -0 differ in bits but are
    // equal. The other primitives, enums over them included, are equal exactly when their bytes
    // are.
    switch (PrimitiveOf(klass))
    {
        case PrimitiveKind::kSingle: return FloatEquals<float>(a, b);
        case PrimitiveKind::kDouble: return FloatEquals<double>(a, b);
        case PrimitiveKind::kNone: break;
        default: return std::memcmp(a, b, klass->instanceSize - kVurdelObjectHeaderSize) == 0;
    }
    if (const VurdelMethod* equals = OwnOverride(klass, "Equals", 1))
    {
        // Equals takes an object, so b has to be boxed. The receiver is passed as a bare address
        // when the method belongs to a value type, and boxed when a reference class declares it.
        VurdelObject* other = Box(klass, b);
        void* arguments[] = {other};
        VurdelObject* result = equals->klass->isValueType ? Invoke(equals, const_cast<void*>(a), arguments) : Invoke(equals, Box(klass, a), arguments);
        return result != nullptr && *static_cast<const uint8_t*>(VurdelBoxedValue(result)) != 0;
    }
    // Without references one compare over the value's size decides. With references, two fields
    // may point at different strings of the same text, so the fields are compared one by one.
    if (!klass->hasReferences)
        return std::memcmp(a, b, klass->instanceSize - kVurdelObjectHeaderSize) == 0;
    return FieldsEqual(klass, static_cast<const char*>(a), static_cast<const char*>(b));
}

int32_t ValueHashCode(VurdelClass* klass, const void* value)
{
    if (!klass->isValueType)
        return ObjectHashCode(Read<VurdelObject*>(value));
    switch (PrimitiveOf(klass))
    {
        case PrimitiveKind::kBoolean: return Read<uint8_t>(value) != 0 ? 1 : 0;
        // Puts the unit in both halves: 'A' is 0x41 and gives 0x00410041, or 4259905.
        case PrimitiveKind::kChar: return Read<uint16_t>(value) | (Read<uint16_t>(value) << 16);
        case PrimitiveKind::kSByte: return Read<int8_t>(value);
        case PrimitiveKind::kByte: return Read<uint8_t>(value);
        case PrimitiveKind::kInt16: return Read<int16_t>(value);
        case PrimitiveKind::kUInt16: return Read<uint16_t>(value);
        // Signed and unsigned share the bits, so the uint 0xFFFFFFFF hashes to -1, as the int -1
        // does.
        case PrimitiveKind::kInt32:
        case PrimitiveKind::kUInt32: return Read<int32_t>(value);
        case PrimitiveKind::kInt64:
        case PrimitiveKind::kUInt64:
        case PrimitiveKind::kIntPtr:
        case PrimitiveKind::kUIntPtr:
        {
            // Small non-negative numbers hash to themselves, while 0x100000002 gives 2 ^ 1 = 3 and
            // -1 gives 0, because its halves are alike.
            const int64_t bits = Read<int64_t>(value);
            return static_cast<int32_t>(bits) ^ static_cast<int32_t>(bits >> 32);
        }
        case PrimitiveKind::kSingle: return FloatHash<float>(value);
        case PrimitiveKind::kDouble: return FloatHash<double>(value);
        case PrimitiveKind::kNone: break;
    }
    if (const VurdelMethod* hash = OwnOverride(klass, "GetHashCode", 0))
    {
        VurdelObject* result = hash->klass->isValueType ? Invoke(hash, const_cast<void*>(value), nullptr) : Invoke(hash, Box(klass, value), nullptr);
        return result != nullptr ? Read<int32_t>(VurdelBoxedValue(result)) : 0;
    }
    // FNV-1a over the bytes; references count by identity.
    const uint8_t* bytes = static_cast<const uint8_t*>(value);
    uint32_t hash = 0x811c9dc5u;
    for (uint32_t i = 0; i + kVurdelObjectHeaderSize < klass->instanceSize; ++i)
        hash = (hash ^ bytes[i]) * 0x01000193u;
    return static_cast<int32_t>(hash);
}
}
