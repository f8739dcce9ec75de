/*
 * Turns a metadata image in memory into runtime classes, in two stages that share one set of
 * decoded tables. The checker copies the sections out of the bytes and proves that the indices,
 * offsets and counts in them stay in bounds. The builder runs after a successful check, so it can
 * follow those numbers without testing them again. It makes images and empty classes first, then
 * fills in the classes in file order, then compares them with the C++ declarations and finally
 * publishes the handles. Errors travel as a false result plus a message in the caller's string.
 */
#include "PlatformLayer/Vurdel/Metadata/MetadataLoader.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>

#include "PlatformLayer/Vurdel/Metadata/MetadataFormat.h"
#include "PlatformLayer/Vurdel/PermanentStorage.h"
#include "PlatformLayer/Vurdel/VurdelArrays.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelGenerics.h"
#include "PlatformLayer/Vurdel/VurdelInternal.h"
#include "PlatformLayer/Vurdel/VurdelIntrinsics.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include <xxhash.h>

namespace vurdel::metadata
{
namespace
{
// Bounds of what a file may describe; far beyond any real program, they keep
// a crafted file from making the loader recurse or allocate without end.
constexpr uint32_t kMaxTypeReferenceDepth = 32;
// Counts parents that are definitions in the same file; a chain that leaves it through an external
// reference starts again at one.
constexpr uint32_t kMaxHierarchyDepth = 256;
// Bounds explicit field offsets as well as instance sizes.
constexpr int32_t kMaxInstanceSize = 1 << 24;
constexpr uint32_t kMaxStaticsSize = 1u << 24;
constexpr const char kCorlibImage[] = "mscorlib.dll";

// Generated from the same list as SectionIndex, so a section's index also finds its name for error
// messages.
const char* const kSectionNames[] = {
#define VURDEL_SECTION_NAME(member, Record) #member,
    VURDEL_METADATA_SECTIONS(VURDEL_SECTION_NAME)
#undef VURDEL_SECTION_NAME
};

// The decoded file: one vector per section, with the member names of the section list. The vectors
// are copies, so nothing here points back into the caller's bytes.
struct Tables
{
#define VURDEL_SECTION_TABLE(member, Record) std::vector<Record> member;
    VURDEL_METADATA_SECTIONS(VURDEL_SECTION_TABLE)
#undef VURDEL_SECTION_TABLE
    std::vector<uint32_t> methodOwner;  // method -> type
};

// Fixed width, so two hashes line up when compared by eye: 255 becomes 0x00000000000000ff. That is
// 18 characters and a terminator, which fits the 24.
std::string Hex(uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof(text), "0x%016" PRIx64, value);
    return text;
}

// Tells whether count records starting at first lie within a table of size records. Subtracting
// instead of adding keeps huge values from wrapping round: with first 4, count 3 and size 6 the
// test is 3 <= 2, which fails. An empty range may start at the very end, but not beyond it.
bool InRange(uint64_t first, uint64_t count, size_t size)
{
    return first <= size && count <= size - first;
}

// ---- structure ---------------------------------------------------------------

class Checker
{
public:
    // The tables and the error string belong to the caller and must outlive the checker, which
    // keeps references to them.
    Checker(const uint8_t* data, size_t size, uint64_t expectedHash, const CodeTables& code, Tables& tables, std::string& error)
        : m_Data(data), m_Size(size), m_ExpectedHash(expectedHash), m_Code(code), m_Tables(tables), m_Error(error)
    {
    }

    // Each table's check relies on those before it.
    bool Run()
    {
        // The chain stops at the first failure, so a later step runs only on tables the earlier
        // ones accepted. ValidMembers, for example, uses the method owners that ValidTypes fills
        // in, and the name comparison reads strings whose offsets were tested before it.
        return Header() && Sections() && ValidImagesAndReferences() && ValidTypes() && ValidMembers() && DeclaredNamesMatch() &&
               ValidAttachedValues();
    }

private:
    // Returns false so that a caller can record the message and give up in one statement.
    bool Fail(const std::string& what)
    {
        m_Error = what;
        return false;
    }

    // Names the table and the record's position in it, as in "corrupt: type 3: no name".
    bool Corrupt(const char* table, size_t index, const std::string& what)
    {
        return Fail("corrupt: " + std::string(table) + " " + std::to_string(index) + ": " + what);
    }

    // Goes from the cheapest test to the dearest and from the most general message to the most
    // specific: a foreign file is reported as foreign and an old one by its version, before sizes,
    // checksum and build are looked at.
    bool Header()
    {
        if (m_Data == nullptr || m_Size < sizeof(FileHeader))
            return Fail("truncated: " + std::to_string(m_Size) + " bytes, fewer than its header's " + std::to_string(sizeof(FileHeader)));
        // Copied rather than read through a cast pointer, because the caller's bytes need not be
        // aligned for the header's 64-bit members.
        std::memcpy(&m_Header, m_Data, sizeof(m_Header));
        if (std::memcmp(m_Header.magic, kMagic, sizeof(kMagic)) != 0)
            return Fail("not a Vurdel metadata file");
        // Has to come before the layout test below, since a different format version may well have
        // a different header size or section count and deserves the clearer message.
        if (m_Header.version != kFormatVersion)
            return Fail("format version " + std::to_string(m_Header.version) + "; this program reads version " + std::to_string(kFormatVersion));
        if (m_Header.headerSize != sizeof(FileHeader) || m_Header.sectionCount != kSectionCount)
            return Fail("corrupt: the header does not have the layout of this format version");
        // The two directions get different messages: fewer bytes than promised point to an
        // incomplete copy, more bytes to a wrong header.
        if (m_Header.fileSize != m_Size)
        {
            if (m_Size < m_Header.fileSize)
                return Fail("truncated: " + std::to_string(m_Size) + " of its " + std::to_string(m_Header.fileSize) + " bytes");
            return Fail("corrupt: " + std::to_string(m_Size) + " bytes where its header says " + std::to_string(m_Header.fileSize));
        }
        // The checksum is taken with its own field zero.
        std::vector<uint8_t> copy(m_Data, m_Data + m_Size);
        // The field is cleared in the copy because the input is const; m_Header keeps the stored
        // value for the comparison.
        std::memset(copy.data() + offsetof(FileHeader, checksum), 0, sizeof(uint64_t));
        // Covers the header as well as the sections, so the section offsets read later are the
        // ones that were written.
        if (XXH64(copy.data(), copy.size(), kChecksumSeed) != m_Header.checksum)
            return Fail("corrupt: its checksum does not match its contents");
        // Comes after the checksum, so a damaged hash is reported as damage and not as a file of
        // another build. The match matters because method codes and class declarations are bare
        // positions in this program's tables.
        if (m_Header.buildHash != m_ExpectedHash)
            return Fail("written for another build of the program (file " + Hex(m_Header.buildHash) + ", program " + Hex(m_ExpectedHash) +
                        "); write it again with the metadata tool");
        return true;
    }

    // Copies one section into its typed vector. The record size, the byte size and the position
    // must all agree with this program's layout before anything is allocated.
    template <typename Record>
    bool Section(SectionIndex index, std::vector<Record>& out)
    {
        const SectionRecord& section = m_Header.sections[index];
        const char* name = kSectionNames[index];
        if (section.recordSize != sizeof(Record))
            return Fail(std::string("corrupt: section ") + name + " has records of " + std::to_string(section.recordSize) + " bytes");
        // The product is taken in 64 bits. In 32 bits, 0x40000000 records of 16 bytes would wrap
        // round to 0 and match an empty section.
        if (static_cast<uint64_t>(section.count) * sizeof(Record) != section.size)
            return Fail(std::string("corrupt: section ") + name + "'s size does not match its count");
        // A section may not overlap the header, and even an empty one needs an aligned offset
        // within the file.
        if (section.offset % kSectionAlignment != 0 || section.offset < sizeof(FileHeader) || !InRange(section.offset, section.size, m_Size))
            return Fail(std::string("corrupt: section ") + name + " lies outside the file");
        out.resize(section.count);
        // An empty vector may have a null data pointer, which must not be handed to memcpy.
        if (section.size > 0)
            std::memcpy(out.data(), m_Data + section.offset, section.size);
        return true;
    }

    bool Sections()
    {
#define VURDEL_READ_SECTION(member, Record)                     \
    if (!Section(kSection_##member, m_Tables.member))           \
        return false;
        // Expands to one Section call per entry of the list, returning false at the first that
        // fails.
        VURDEL_METADATA_SECTIONS(VURDEL_READ_SECTION)
#undef VURDEL_READ_SECTION
        if (!m_Tables.strings.empty() && m_Tables.strings.back() != '\0')
            return Fail("corrupt: the string heap does not end with a terminator");
        return true;
    }

    // Being inside the heap is enough for a readable string, since the heap ends with a terminator
    // that stops the scan at the latest. An empty heap accepts no offset at all.
    bool String(uint32_t offset) const { return offset < m_Tables.strings.size(); }
    // Also refuses kNone, as a table cannot hold that many records; a place where "none" is
    // allowed uses OptionalRef.
    bool Ref(uint32_t index) const { return index < m_Tables.typeReferences.size(); }
    bool OptionalRef(uint32_t index) const { return index == kNone || Ref(index); }

    // The type definition a built base names (parents and interfaces must be
    // built before the class: their definitions come earlier).
    bool BuiltBefore(uint32_t ref, uint32_t type)
    {
        // The caller must have tested ref itself. The recursion ends because
        // ValidImagesAndReferences lets a generic instance name only an earlier reference.
        const TypeReferenceRecord& record = m_Tables.typeReferences[ref];
        // Looks through to the generic definition; the type arguments are not examined, so a class
        // may derive from an instance that has the class itself as an argument.
        if (record.kind == kTypeReferenceGenericInstance)
            return BuiltBefore(record.a, type);
        // Strictly less, which also stops a type from being its own parent.
        if (record.kind == kTypeReferenceDefinition)
            return record.a < type;
        // An external class counts as present here, and Resolve looks it up when the class is
        // built. Arrays, by-reference types and generic parameters end up as false and so cannot
        // be bases.
        return record.kind == kTypeReferenceExternal;
    }

    // Tests the range alone. The attribute records themselves are examined in ValidAttachedValues,
    // once for the whole table.
    bool Attributes(const char* table, size_t index, uint32_t first, uint32_t count)
    {
        if (!InRange(first, count, m_Tables.attributes.size()))
            return Corrupt(table, index, "its attributes lie outside their table");
        return true;
    }

    // Comes before the types because checking a parent or an interface follows references and type
    // lists. It needs no more of the type and method tables than their sizes and generic parameter
    // counts.
    bool ValidImagesAndReferences()
    {
        const Tables& t = m_Tables;
        for (size_t i = 0; i < t.images.size(); ++i)
        {
            if (!String(t.images[i].name) || t.strings[t.images[i].name] == '\0')
                return Corrupt("image", i, "no name");
        }
        // References only name earlier references, so resolving one never
        // loops; their nesting is bounded.
        std::vector<uint32_t> depth(t.typeReferences.size(), 1);
        // One forward pass is enough: whatever entry i refers to has its depth computed already.
        for (size_t i = 0; i < t.typeReferences.size(); ++i)
        {
            const TypeReferenceRecord& ref = t.typeReferences[i];
            switch (ref.kind)
            {
                // May name any definition, even a later one, since a field or a parameter can
                // mention a class that is built afterwards. The stricter order for bases is tested
                // in ValidTypes.
                case kTypeReferenceDefinition:
                    if (ref.a >= t.types.size())
                        return Corrupt("type reference", i, "names no type definition");
                    break;
                // Tests just the three names; whether such a class is loaded shows when the
                // builder resolves the reference.
                case kTypeReferenceExternal:
                    if (!String(ref.a) || !String(ref.b) || !String(ref.c))
                        return Corrupt("type reference", i, "a name lies outside the string heap");
                    break;
                case kTypeReferenceByRef:
                case kTypeReferenceArray:
                    if (ref.a >= i)
                        return Corrupt("type reference", i, "names no earlier reference");
                    // With an int reference at depth 1, int[] gets 2 and int[][] gets 3.
                    depth[i] = depth[ref.a] + 1;
                    break;
                case kTypeReferenceGenericInstance:
                    // An instance without arguments is refused, and the list range is tested
                    // before the loop below reads from it.
                    if (ref.a >= i || !InRange(ref.b, ref.c, t.typeLists.size()) || ref.c == 0)
                        return Corrupt("type reference", i, "a generic instance with bad references");
                    depth[i] = depth[ref.a] + 1;
                    for (uint32_t k = 0; k < ref.c; ++k)
                    {
                        const uint32_t argument = t.typeLists[ref.b + k];
                        if (argument >= i)
                            return Corrupt("type reference", i, "a generic argument names no earlier reference");
                        // The depth is that of the deepest part plus one: a definition at depth 1
                        // with arguments at depths 1 and 3 gives max(2, 2, 4) = 4.
                        depth[i] = std::max(depth[i], depth[argument] + 1);
                    }
                    break;
                case kTypeReferenceClassParameter:
                    // The position is compared with the count the type claims; that this count
                    // fits the generic parameter table is tested later, in ValidTypes.
                    if (ref.a >= t.types.size() || ref.b >= t.types[ref.a].genericParameterCount)
                        return Corrupt("type reference", i, "names no generic parameter of a type");
                    break;
                case kTypeReferenceMethodParameter:
                    if (ref.a >= t.methods.size() || ref.b >= t.methods[ref.a].genericParameterCount)
                        return Corrupt("type reference", i, "names no generic parameter of a method");
                    break;
                default:
                    return Corrupt("type reference", i, "unknown kind " + std::to_string(ref.kind));
            }
            // Tested for each entry as its depth is known, which also bounds the recursion of
            // BuiltBefore and of the builder's Resolve.
            if (depth[i] > kMaxTypeReferenceDepth)
                return Corrupt("type reference", i, "nested too deeply");
        }
        // Covers the entire table, so interface lists can use their entries as reference indices
        // without testing them again.
        for (size_t i = 0; i < t.typeLists.size(); ++i)
        {
            if (!Ref(t.typeLists[i]))
                return Corrupt("type list entry", i, "names no type reference");
        }
        return true;
    }

    // Each type takes the next fields and methods; its bases come before it.
    bool ValidTypes()
    {
        const Tables& t = m_Tables;
        // The two counters make the types divide the field and method tables without gaps or
        // overlaps. If type 0 has 3 fields, type 1 must start at field 3, even when it has none
        // itself.
        uint32_t nextField = 0;
        uint32_t nextMethod = 0;
        // Length of the parent chain for each type, counting the type itself.
        std::vector<uint32_t> hierarchy(t.types.size(), 1);
        // Written through m_Tables, since t is a const view of the same tables. The loop below
        // gives each method its real owner.
        m_Tables.methodOwner.assign(t.methods.size(), 0);
        for (uint32_t i = 0; i < t.types.size(); ++i)
        {
            const TypeDefinitionRecord& type = t.types[i];
            if (type.image >= t.images.size())
                return Corrupt("type", i, "names no image");
            if (!String(type.name) || t.strings[type.name] == '\0' || !String(type.namespaze))
                return Corrupt("type", i, "no name");
            // Bits outside the four known ones would otherwise be ignored silently by the builder.
            if ((type.kind & ~(kTypeKindValueType | kTypeKindEnum | kTypeKindInterface | kTypeKindDelegate)) != 0)
                return Corrupt("type", i, "unknown kind bits");
            // The reference must be in range before BuiltBefore may index with it, so the order of
            // the two tests matters.
            if (type.parent != kNone && (!Ref(type.parent) || !BuiltBefore(type.parent, i)))
                return Corrupt("type", i, "its parent is not defined before it");
            // MakeBuilders goes through the types in this same order and takes the outer class
            // from an already made builder, so a nested type has to come later.
            if (type.declaringType != kNone && type.declaringType >= i)
                return Corrupt("type", i, "its declaring type is not defined before it");
            // Demands that the enum bit and the underlying type appear together or not at all.
            // BuildType resolves the underlying type on the strength of the bit alone.
            if (!OptionalRef(type.enumUnderlying) || ((type.kind & kTypeKindEnum) != 0) != (type.enumUnderlying != kNone))
                return Corrupt("type", i, "an enum without underlying type, or the reverse");
            // A power of two has no bit in common with the number below it: 8 & 7 is 0 and passes,
            // while 12 & 11 is 8 and fails. Zero is let through separately, as it leaves the
            // alignment to the fields.
            if (type.instanceSize < -1 || type.instanceSize > kMaxInstanceSize || type.staticsSize > kMaxStaticsSize ||
                (type.alignment != 0 && (type.alignment > 16 || (type.alignment & (type.alignment - 1)) != 0)))
                return Corrupt("type", i, "impossible layout numbers");
            if (type.typeCode > VURDEL_TYPE_MVAR)
                return Corrupt("type", i, "unknown element-type code");
            if (!InRange(type.firstGenericParameter, type.genericParameterCount, t.genericParameters.size()))
                return Corrupt("type", i, "its generic parameters lie outside their table");
            if (type.firstField != nextField || !InRange(type.firstField, type.fieldCount, t.fields.size()))
                return Corrupt("type", i, "its fields are not the next ones of the field table");
            if (type.firstMethod != nextMethod || !InRange(type.firstMethod, type.methodCount, t.methods.size()))
                return Corrupt("type", i, "its methods are not the next ones of the method table");
            // Cannot overflow, because the range tests above have shown that each sum is at most
            // the table's size.
            nextField += type.fieldCount;
            nextMethod += type.methodCount;
            // Records the way back from method to type, which the file does not store. It is
            // needed for the delegate test in ValidMembers and for the image of a method's generic
            // parameters.
            for (uint32_t m = 0; m < type.methodCount; ++m)
                m_Tables.methodOwner[type.firstMethod + m] = i;
            if (!InRange(type.firstInterface, type.interfaceCount, t.typeLists.size()))
                return Corrupt("type", i, "its interfaces lie outside their table");
            for (uint32_t k = 0; k < type.interfaceCount; ++k)
            {
                if (!BuiltBefore(t.typeLists[type.firstInterface + k], i))
                    return Corrupt("type", i, "an interface is not defined before it");
            }
            if (!Attributes("type", i, type.firstAttribute, type.attributeCount))
                return false;
            // Checked against the handle table, which BindHandles later indexes with this number.
            if (type.declaration != kNone && type.declaration >= m_Code.classHandles.size())
                return Corrupt("type", i, "names no class of this program");
            if (type.parent != kNone)
            {
                uint32_t parentRef = type.parent;
                // Strips generic instances to reach the definition behind the parent. It ends
                // because an instance refers to an earlier reference.
                while (t.typeReferences[parentRef].kind == kTypeReferenceGenericInstance)
                    parentRef = t.typeReferences[parentRef].a;
                // The parent's entry is final already, since it was required to come before this
                // type. For an external parent the depth stays 1.
                if (t.typeReferences[parentRef].kind == kTypeReferenceDefinition)
                    hierarchy[i] = hierarchy[t.typeReferences[parentRef].a] + 1;
                if (hierarchy[i] > kMaxHierarchyDepth)
                    return Corrupt("type", i, "derives too deeply");
            }
        }
        // After the last type both counters must have reached the ends of their tables. Otherwise
        // some methods would keep the default owner 0 without belonging to it.
        if (nextField != t.fields.size() || nextMethod != t.methods.size())
            return Fail("corrupt: fields or methods that belong to no type");
        return true;
    }

    // Checks the whole field, method, parameter and generic parameter tables record by record,
    // whichever type or method uses them.
    bool ValidMembers()
    {
        const Tables& t = m_Tables;
        for (size_t i = 0; i < t.fields.size(); ++i)
        {
            const FieldRecord& field = t.fields[i];
            if (!String(field.name) || !Ref(field.type))
                return Corrupt("field", i, "a name or type outside its table");
            // Accepts -1, which leaves the position to the runtime; BuildType decides by the sign
            // whether it can use the recorded sizes.
            if (field.offset < -1 || field.offset > kMaxInstanceSize)
                return Corrupt("field", i, "an impossible offset");
            if (field.constant != kNone && field.constant >= t.constants.size())
                return Corrupt("field", i, "names no constant");
            // CheckNative casts this number to NativeKind, so it has to be bounded while it is
            // still a plain integer.
            if (field.nativeKind > static_cast<uint32_t>(NativeKind::kGenericResult))
                return Corrupt("field", i, "an unknown member kind");
            if (!Attributes("field", i, field.firstAttribute, field.attributeCount))
                return false;
        }
        for (size_t i = 0; i < t.methods.size(); ++i)
        {
            const MethodRecord& method = t.methods[i];
            if (!String(method.name) || !Ref(method.returnType))
                return Corrupt("method", i, "a name or return type outside its table");
            if (!InRange(method.firstParameter, method.parameterCount, t.parameters.size()))
                return Corrupt("method", i, "its parameters lie outside their table");
            if (!InRange(method.firstGenericParameter, method.genericParameterCount, t.genericParameters.size()))
                return Corrupt("method", i, "its generic parameters lie outside their table");
            if (!Attributes("method", i, method.firstAttribute, method.attributeCount))
                return false;
            // The runtime's own codes lie at the top of the number range, apart from both table
            // indices and kNone.
            const bool intrinsic = method.code >= kCodeIntrinsicBase && method.code < kCodeIntrinsicEnd;
            // The owner is known by now, as ValidTypes filled methodOwner in.
            if (intrinsic && (t.types[t.methodOwner[i]].kind & kTypeKindDelegate) == 0)
                return Corrupt("method", i, "a runtime body outside a delegate");
            // A code that is neither kNone nor one of the runtime's must be an index with a body
            // behind it. A number between kCodeIntrinsicEnd and kNone fails here as being beyond
            // the table.
            if (method.code != kNone && !intrinsic && (method.code >= m_Code.methods.size() || m_Code.methods[method.code]->body == nullptr))
                return Corrupt("method", i, "names no body of this program");
        }
        for (size_t i = 0; i < t.parameters.size(); ++i)
        {
            if (!String(t.parameters[i].name) || !Ref(t.parameters[i].type))
                return Corrupt("parameter", i, "a name or type outside its table");
        }
        for (size_t i = 0; i < t.genericParameters.size(); ++i)
        {
            if (!String(t.genericParameters[i].name))
                return Corrupt("generic parameter", i, "a name outside the string heap");
        }
        return true;
    }

    // Names are offsets into the heap, which ends with a terminator.
    bool NamesMatch(const char* table, uint32_t first, uint32_t count, const std::vector<std::string>& names, uint32_t (*nameOf)(const Tables&, uint32_t))
    {
        // An empty list means that there is nothing to compare, whatever count the type has in the
        // file.
        if (names.empty())
            return true;
        // Has to precede the loop, which uses one count for both sides.
        if (count != names.size())
            return Corrupt(table, first, "its type has " + std::to_string(count) + " where the program declares " + std::to_string(names.size()));
        for (uint32_t k = 0; k < count; ++k)
        {
            // nameOf picks the name offset out of the right table, so fields and methods share
            // this code. The offset was tested in ValidMembers.
            const char* name = &m_Tables.strings[nameOf(m_Tables, first + k)];
            if (names[k] != name)
                return Corrupt(table, first + k, "named '" + std::string(name) + "' where the program declares '" + names[k] + "'");
        }
        return true;
    }

    // Constants are checked after the members, so their indices are in range
    // once the attached values are; a string's offset is checked here.
    bool StringConstantsMatch(const TypeDefinitionRecord& type, const DeclaredNames& names)
    {
        // Goes no further than the shorter of the two lists; fields past the end of the flags are
        // not compared.
        for (uint32_t k = 0; k < type.fieldCount && k < names.hasStringConstant.size(); ++k)
        {
            if (!names.hasStringConstant[k])
                continue;
            const uint32_t index = type.firstField + k;
            const uint32_t constant = m_Tables.fields[index].constant;
            // A missing constant is kNone, which no table reaches, so it becomes a null record and
            // fails together with an index out of range.
            const ConstantRecord* record = constant < m_Tables.constants.size() ? &m_Tables.constants[constant] : nullptr;
            if (record == nullptr || record->kind != kConstantString || record->value >= m_Tables.strings.size())
                return Corrupt("field", index, "its constant is not the string the program declares");
            const char* text = &m_Tables.strings[static_cast<size_t>(record->value)];
            // Compares the text and not the offset, which would say nothing about the contents.
            if (names.stringConstants[k] != text)
                return Corrupt("field", index, "its constant is \"" + std::string(text) + "\" where the program declares \"" + names.stringConstants[k] + "\"");
        }
        return true;
    }

    // Catches a file whose tables are sound but whose members do not line up with the C++
    // declarations. The builder pairs methods and bodies by position, so a swapped pair would
    // otherwise bind the wrong function.
    bool DeclaredNamesMatch()
    {
        // A program without a table of names skips the comparison altogether.
        if (m_Code.declaredNames.empty())
            return true;
        for (uint32_t i = 0; i < m_Tables.types.size(); ++i)
        {
            const TypeDefinitionRecord& type = m_Tables.types[i];
            // Types without a C++ declaration, or beyond the end of the names table, have nothing
            // to be compared with.
            if (type.declaration == kNone || type.declaration >= m_Code.declaredNames.size())
                continue;
            const DeclaredNames& names = m_Code.declaredNames[type.declaration];
            if (!names.known)
                continue;
            if (names.name != &m_Tables.strings[type.name] || names.namespaze != &m_Tables.strings[type.namespaze])
                return Corrupt("type", i,
                               "named '" + std::string(&m_Tables.strings[type.name]) + "' in '" + &m_Tables.strings[type.namespaze] +
                                   "' where the program declares '" + names.name + "' in '" + names.namespaze + "'");
            // The captureless lambdas convert to the plain function pointer that NamesMatch takes.
            // The first mismatch ends the chain, so its message is the one that stays.
            if (!NamesMatch("field", type.firstField, type.fieldCount, names.fields,
                            [](const Tables& t, uint32_t k) { return t.fields[k].name; }) ||
                !NamesMatch("method", type.firstMethod, type.methodCount, names.methods,
                            [](const Tables& t, uint32_t k) { return t.methods[k].name; }) ||
                !StringConstantsMatch(type, names))
                return false;
        }
        return true;
    }

    // Attributes, named arguments and constants come last, and each table is tested as a whole.
    // That is enough for the indices the fields, methods and types hold into them, whose ranges
    // were tested earlier.
    bool ValidAttachedValues()
    {
        const Tables& t = m_Tables;
        for (size_t i = 0; i < t.attributes.size(); ++i)
        {
            const AttributeRecord& attribute = t.attributes[i];
            if (!Ref(attribute.type) || !InRange(attribute.firstArgument, attribute.argumentCount, t.constants.size()) ||
                !InRange(attribute.firstNamed, attribute.namedCount, t.namedArguments.size()))
                return Corrupt("attribute", i, "a class, argument or named argument outside its table");
        }
        for (size_t i = 0; i < t.namedArguments.size(); ++i)
        {
            if (!String(t.namedArguments[i].name) || t.namedArguments[i].constant >= t.constants.size())
                return Corrupt("named argument", i, "a name or value outside its table");
        }
        for (size_t i = 0; i < t.constants.size(); ++i)
        {
            const ConstantRecord& constant = t.constants[i];
            if (!Ref(constant.type))
                return Corrupt("constant", i, "names no type reference");
            switch (constant.kind)
            {
                // Any 64 bits make a valid integer or real, and the value of a null is ignored by
                // MakeConstant.
                case kConstantInteger:
                case kConstantReal:
                case kConstantNull:
                    break;
                case kConstantString:
                    // Compared at full width. MakeConstant later narrows the value to 32 bits,
                    // which loses nothing once it is known to lie within the heap.
                    if (constant.value >= t.strings.size())
                        return Corrupt("constant", i, "a string outside the string heap");
                    break;
                case kConstantType:
                    if (constant.value >= t.typeReferences.size())
                        return Corrupt("constant", i, "names no type reference");
                    break;
                default:
                    return Corrupt("constant", i, "unknown kind");
            }
        }
        return true;
    }

    // Borrowed from the caller, and read only while Run is working.
    const uint8_t* m_Data;
    size_t m_Size;
    uint64_t m_ExpectedHash;
    const CodeTables& m_Code;
    Tables& m_Tables;
    std::string& m_Error;
    // Holds the copy that Header makes; Section depends on it, so Header must have succeeded
    // first.
    FileHeader m_Header{};
};

// ---- building ----------------------------------------------------------------

bool IsIntegerTypeCode(int32_t typeEnum)
{
    // Depends on the integer codes forming one unbroken run from I1 to U8.
    return typeEnum >= VURDEL_TYPE_I1 && typeEnum <= VURDEL_TYPE_U8;
}

// Does the C++ side of a parameter, result or field fit its managed type?
// A field of type IntPtr may hold any native pointer; a parameter is then a
// void* (any other pointer parameter is by reference).
bool SlotFits(const VurdelType* type, const NativeSlot& slot, bool isField = false)
{
    // Reads the class's instance size, so it can be asked only after the class has been built.
    const VurdelClass* klass = type->klass;
    // By reference comes first, because it overrides what the class would otherwise require; a
    // by-reference generic parameter may also arrive as a generic argument.
    if (type->byref)
        return slot.kind == NativeKind::kByRef || (klass->isGenericParameter && slot.kind == NativeKind::kGenericArgument);
    if (klass->isGenericParameter)
        return slot.kind == NativeKind::kGenericArgument;
    switch (type->typeEnum)
    {
        case VURDEL_TYPE_VOID: return slot.kind == NativeKind::kVoid;
        case VURDEL_TYPE_I:
        case VURDEL_TYPE_U:
            // A native integer fits either as a pointer or as a plain value as wide as a
            // reference. The third form is for fields alone.
            return slot.kind == NativeKind::kIntPtr || (slot.kind == NativeKind::kValue && slot.size == kVurdelReferenceSize) ||
                   (isField && slot.kind == NativeKind::kByRef);
        default: break;
    }
    // Floats are told apart from integers of the same size: a four-byte integer slot has kind
    // kValue and is refused for R4.
    if (type->typeEnum == VURDEL_TYPE_R4 || type->typeEnum == VURDEL_TYPE_R8)
        return slot.kind == NativeKind::kFloat && slot.size == klass->instanceSize - kVurdelObjectHeaderSize;
    // The instance size includes the object header, which an unboxed value does not have. A struct
    // with 12 bytes of fields has the header size plus 12 and needs a slot of exactly 12.
    if (klass->isValueType)
        return slot.kind == NativeKind::kValue && slot.size == klass->instanceSize - kVurdelObjectHeaderSize;
    return slot.kind == NativeKind::kReference;
}

std::string ClassName(const VurdelClass* klass)
{
    return GetClassFullName(klass);
}

// Makes the runtime classes out of checked tables. It indexes them without range tests, so it must
// not be given tables that a Checker has not accepted.
class Builder
{
public:
    Builder(const Tables& tables, const CodeTables& code, std::string& error) : m_Tables(tables), m_Code(code), m_Error(error) {}

    // The steps depend on each other: the classes must exist before references can name them, be
    // built before sizes can be compared, and have their members before attributes can look up
    // constructors.
    bool Run(std::vector<VurdelImage*>* images)
    {
        // Lives until Run returns, so it covers the type loop, in which Resolve asks for many
        // generic instances without having them built at once.
        InflationDeferral deferral;
        if (!MakeImages() || !MakeBuilders())
            return false;
        // File order puts bases before the types derived from them, which is what lets BuildType
        // demand finished parents.
        for (uint32_t i = 0; i < m_Tables.types.size(); ++i)
        {
            if (!BuildType(i))
            {
                // Instances still waiting may refer to definitions that will now not be finished,
                // so they are dropped before returning.
                DiscardPendingInflations();
                return false;
            }
        }
        std::string error;
        // The generic instances put off during the loop can be completed now that all the
        // definitions they come from are built.
        if (!BuildPendingInflations(error))
        {
            DiscardPendingInflations();
            return Fail(error);
        }
        // A separate pass, since a signature may mention a class that is built later and whose
        // size was unknown when the method was added.
        for (uint32_t i = 0; i < m_Tables.types.size(); ++i)
        {
            if (!CheckNative(i))
                return false;
        }
        if (!FillAttributes() || !CheckCorlib())
            return false;
        // Comes after the last step that can fail, so an unsuccessful load leaves the program's
        // class and method handles as they were.
        BindHandles();
        if (images != nullptr)
            *images = m_Images;
        return true;
    }

private:
    bool Fail(const std::string& what) { return KeepFirstError(m_Error, what); }

    // Gives a pointer into the string heap of m_Tables, valid as long as those tables exist; text
    // that must last longer is copied by its user.
    const char* Str(uint32_t offset) const { return m_Tables.strings.data() + offset; }

    bool MakeImages()
    {
        // A copy taken before the loop, so the new images are compared with what was loaded
        // earlier.
        const std::vector<VurdelImage*> existing = GetImages();
        for (const ImageRecord& record : m_Tables.images)
        {
            for (VurdelImage* image : existing)
            {
                if (std::strcmp(image->name, Str(record.name)) == 0)
                    return Fail(std::string("an image named ") + Str(record.name) + " is loaded already");
            }
            VurdelImage* image = CreateImage(Str(record.name));
            if (image == nullptr)
                return Fail(std::string("the image ") + Str(record.name) + " cannot be made");
            // Pushed in table order, so the image index in a type record is also the index into
            // m_Images.
            m_Images.push_back(image);
        }
        return true;
    }

    // Creates a class object for each definition without filling it in. This is what lets fields
    // and signatures refer to later types, or to each other in a circle.
    bool MakeBuilders()
    {
        m_Builders.resize(m_Tables.types.size());
        m_ClassParameters.resize(m_Tables.types.size());
        for (uint32_t i = 0; i < m_Tables.types.size(); ++i)
        {
            const TypeDefinitionRecord& type = m_Tables.types[i];
            auto builder = std::make_unique<ClassBuilder>(m_Images[type.image], Str(type.namespaze), Str(type.name));
            if (type.typeCode != 0)
                builder->TypeCode(static_cast<int32_t>(type.typeCode));
            if ((type.kind & kTypeKindValueType) != 0)
                builder->ValueType();
            if ((type.kind & kTypeKindInterface) != 0)
                builder->Interface();
            // The outer type has a smaller index, so its builder is in place already.
            if (type.declaringType != kNone)
                builder->NestedIn(m_Builders[type.declaringType]->Class());
            if (type.genericParameterCount > 0)
            {
                VurdelClass** parameters = NewPermanentArray<VurdelClass*>(type.genericParameterCount);
                // p is the parameter's position, the same number a class parameter reference
                // stores in b. The false marks a parameter of a class; MethodParameters passes
                // true.
                for (uint32_t p = 0; p < type.genericParameterCount; ++p)
                    parameters[p] = MakeGenericParameter(m_Images[type.image], Str(m_Tables.genericParameters[type.firstGenericParameter + p].name),
                                                         false, p, builder->Class());
                builder->GenericParameters(parameters, type.genericParameterCount);
                m_ClassParameters[i] = parameters;
            }
            m_Builders[i] = std::move(builder);
        }
        // Both memo tables start out null, meaning not resolved yet and not made yet.
        m_Resolved.assign(m_Tables.typeReferences.size(), nullptr);
        m_MethodParameters.assign(m_Tables.methods.size(), nullptr);
        return true;
    }

    VurdelClass* ExternalClass(const TypeReferenceRecord& ref)
    {
        // The first image with the right name decides; if the class is not in it, no other image
        // is searched. Null means that the image or the class was not found, and Resolve turns
        // that into an error.
        for (VurdelImage* image : GetImages())
        {
            if (std::strcmp(image->name, Str(ref.a)) == 0)
                return FindClassByPath(image, Str(ref.b), Str(ref.c), '/');
        }
        return nullptr;
    }

    // The placeholders of a generic method definition's parameters, made once.
    VurdelClass** MethodParameters(uint32_t method)
    {
        // Made on first use, which may be a reference in a signature or the method's own
        // definition in BuildType. Both must get the same placeholders, as otherwise a signature
        // would name parameters the method does not have.
        if (m_MethodParameters[method] == nullptr)
        {
            const MethodRecord& record = m_Tables.methods[method];
            VurdelClass** parameters = NewPermanentArray<VurdelClass*>(record.genericParameterCount);
            // The method record has no image of its own, so it comes from the type that owns the
            // method.
            const uint32_t owner = m_Tables.methodOwner[method];
            for (uint32_t p = 0; p < record.genericParameterCount; ++p)
                parameters[p] = MakeGenericParameter(m_Images[m_Tables.types[owner].image],
                                                     Str(m_Tables.genericParameters[record.firstGenericParameter + p].name), true, p, nullptr);
            m_MethodParameters[method] = parameters;
        }
        return m_MethodParameters[method];
    }

    // The type a reference names; with buildNow its class is built.
    const VurdelType* Resolve(uint32_t index, bool buildNow)
    {
        // Without buildNow the result may be a class that is still empty, which is enough for a
        // signature. With buildNow the class must be finished, as for a parent or an interface.
        const VurdelType* memo = m_Resolved[index];
        const TypeReferenceRecord& ref = m_Tables.typeReferences[index];
        // A hierarchy depth of 0 marks a class that is not built yet. A remembered one is good
        // enough unless the caller needs it built, in which case the reference is worked out
        // again.
        if (memo != nullptr && (!buildNow || memo->klass->typeHierarchyDepth > 0))
            return memo;
        const VurdelType* type = nullptr;
        switch (ref.kind)
        {
            case kTypeReferenceDefinition:
                type = &m_Builders[ref.a]->Class()->byvalType;
                break;
            case kTypeReferenceExternal:
            {
                VurdelClass* klass = ExternalClass(ref);
                // The comma records the error and then yields null, so message and result fit in
                // one return.
                if (klass == nullptr)
                    return Fail(std::string("no loaded class [") + Str(ref.a) + "]" + Str(ref.b) + "." + Str(ref.c)), nullptr;
                type = &klass->byvalType;
                break;
            }
            case kTypeReferenceByRef:
            {
                // The inner type need not be built, since the by-reference type is part of the
                // class object itself.
                const VurdelType* inner = Resolve(ref.a, false);
                if (inner == nullptr)
                    return nullptr;
                if (inner->byref)
                    return Fail("a reference to a reference"), nullptr;
                type = &inner->klass->byrefType;
                break;
            }
            case kTypeReferenceArray:
            {
                const VurdelType* element = Resolve(ref.a, false);
                if (element == nullptr)
                    return nullptr;
                // Needs the corlib's array class, which BuildType records as soon as that class is
                // built. An element by reference is turned into a null class here and so reaches
                // the same error.
                VurdelClass* arrayClass = element->byref ? nullptr : MakeArrayClass(element->klass, Corlib().array, true);
                if (arrayClass == nullptr)
                    return Fail("no array of " + ClassName(element->klass) + " (void, by reference, or System.Array is not built yet)"), nullptr;
                type = &arrayClass->byvalType;
                break;
            }
            case kTypeReferenceGenericInstance:
            {
                const VurdelType* definition = Resolve(ref.a, false);
                if (definition == nullptr)
                    return nullptr;
                std::vector<const VurdelType*> arguments;
                for (uint32_t k = 0; k < ref.c; ++k)
                {
                    // Arguments are resolved without being built, so a class may appear as an
                    // argument of its own base or of its own fields.
                    const VurdelType* argument = Resolve(m_Tables.typeLists[ref.b + k], false);
                    if (argument == nullptr)
                        return nullptr;
                    arguments.push_back(argument);
                }
                std::string error;
                // buildNow is passed on, so an instance that serves as a base is built here while
                // others can wait for BuildPendingInflations.
                VurdelClass* instance = InflateClass(definition->klass, arguments.data(), ref.c, buildNow, &error);
                if (instance == nullptr)
                    return Fail(error), nullptr;
                type = &instance->byvalType;
                break;
            }
            case kTypeReferenceClassParameter:
                type = &m_ClassParameters[ref.a][ref.b]->byvalType;
                break;
            case kTypeReferenceMethodParameter:
                type = &MethodParameters(ref.a)[ref.b]->byvalType;
                break;
            default:
                return Fail("unknown type reference"), nullptr;
        }
        // Catches a definition that is used as a base, or as an enum's underlying type, ahead of
        // its turn.
        if (buildNow && type->klass->typeHierarchyDepth == 0)
            return Fail(ClassName(type->klass) + " is used before it is built"), nullptr;
        m_Resolved[index] = type;
        return type;
    }

    // A field's type: a value stored in place needs its class built.
    const VurdelType* ResolveStored(uint32_t index)
    {
        // Only an unbuilt generic instance of a value type is built ahead: its size is needed to
        // place the fields after it. Reference types take a pointer's space whatever their state,
        // and plain structs are expected to come earlier in the file.
        const VurdelType* type = Resolve(index, false);
        if (type != nullptr && !type->byref && type->klass->isValueType && type->klass->typeHierarchyDepth == 0 && type->klass->isInflated)
            type = Resolve(index, true);
        return type;
    }

    // Makes two parallel lists, the classes and the records that carry their arguments. With a
    // count of zero both results are null.
    bool AttributeClasses(uint32_t first, uint32_t count, VurdelClass* const*& classes, const VurdelCustomAttribute*& custom)
    {
        classes = nullptr;
        custom = nullptr;
        if (count == 0)
            return true;
        VurdelClass** list = NewPermanentArray<VurdelClass*>(count);
        VurdelCustomAttribute* data = NewPermanentArray<VurdelCustomAttribute>(count);
        for (uint32_t i = 0; i < count; ++i)
        {
            const VurdelType* type = Resolve(m_Tables.attributes[first + i].type, false);
            if (type == nullptr)
                return false;
            list[i] = type->klass;
            data[i].attributeClass = type->klass;
            // The arguments are left for FillAttributes, because the attribute class may not have
            // its constructor or fields yet. The pointer stays good since it leads into permanent
            // storage.
            m_PendingAttributes.push_back(PendingAttribute{first + i, &data[i]});
        }
        classes = list;
        custom = data;
        return true;
    }

    // Hands one definition to its ClassBuilder: bases first, then sizes, fields, methods and
    // attributes, and at the end Build. Any failure ends the whole load.
    bool BuildType(uint32_t index)
    {
        const TypeDefinitionRecord& type = m_Tables.types[index];
        ClassBuilder& builder = *m_Builders[index];
        VurdelClass* klass = builder.Class();
        // Prefix for the messages, such as "class Game.Player"; the dot is left out when the
        // namespace is empty.
        const std::string where = std::string("class ") + Str(type.namespaze) + (type.namespaze != 0 && Str(type.namespaze)[0] != '\0' ? "." : "") + Str(type.name);

        if (type.parent == kNone)
        {
            builder.Parent(nullptr);
        }
        else
        {
            const VurdelType* parent = Resolve(type.parent, true);
            if (parent == nullptr)
                return Fail(where + ": " + m_Error);
            builder.Parent(parent->klass);
        }
        for (uint32_t k = 0; k < type.interfaceCount; ++k)
        {
            const VurdelType* implemented = Resolve(m_Tables.typeLists[type.firstInterface + k], true);
            if (implemented == nullptr)
                return Fail(where + ": " + m_Error);
            builder.Implements(implemented->klass);
        }
        if ((type.kind & kTypeKindEnum) != 0)
        {
            const VurdelType* underlying = Resolve(type.enumUnderlying, true);
            // An underlying type that is a float, a class or by reference is refused here, as the
            // checker saw only that a reference was given.
            if (underlying == nullptr || !IsIntegerTypeCode(underlying->typeEnum) || underlying->byref)
                return Fail(where + ": the underlying type of an enum is an integer type");
            klass->isEnum = true;
            klass->elementClass = underlying->klass;
        }

        // Finds out whether the runtime has to place any field itself. Literals take no storage
        // and fields with an offset are placed already, so neither counts.
        bool instanceLaidOutHere = false;
        bool staticLaidOutHere = false;
        for (uint32_t f = 0; f < type.fieldCount; ++f)
        {
            const FieldRecord& field = m_Tables.fields[type.firstField + f];
            if ((field.flags & VURDEL_FIELD_ATTRIBUTE_LITERAL) != 0 || field.offset >= 0)
                continue;
            if ((field.flags & VURDEL_FIELD_ATTRIBUTE_STATIC) != 0)
                staticLaidOutHere = true;
            else
                instanceLaidOutHere = true;
        }
        // The recorded size holds only when all instance fields have their offsets. With one field
        // at -1 the size has to come from the layout instead.
        if (type.instanceSize >= 0 && !instanceLaidOutHere && (type.kind & kTypeKindInterface) == 0)
        {
            builder.InstanceSize(static_cast<uint32_t>(type.instanceSize));
            // The class library's primitive types are their value, with no field.
            if (type.typeCode == 0)
                builder.ExactLayout();
        }
        // Follows the same rule as the size: the recorded alignment is dropped when the runtime
        // lays the fields out.
        if (type.alignment != 0 && !instanceLaidOutHere)
            builder.Alignment(type.alignment);
        if (type.staticsSize != 0 && !staticLaidOutHere)
            builder.StaticsSize(type.staticsSize);

        // A second pass over the same fields, since the sizes above depend on having seen them
        // all.
        for (uint32_t f = 0; f < type.fieldCount; ++f)
        {
            const FieldRecord& record = m_Tables.fields[type.firstField + f];
            FieldDefinition field;
            field.name = Str(record.name);
            field.type = ResolveStored(record.type);
            if (field.type == nullptr)
                return Fail(where + ", field " + field.name + ": " + m_Error);
            // -1 is passed on as it is, leaving this field's place to the builder.
            field.offset = record.offset;
            field.flags = record.flags;
            if (!AttributeClasses(record.firstAttribute, record.attributeCount, field.attributes, field.customAttributes))
                return Fail(where + ", field " + field.name + ": " + m_Error);
            field.attributeCount = record.attributeCount;
            if (record.constant != kNone)
            {
                // In permanent storage, because the field keeps the pointer after the loader's
                // tables are gone.
                VurdelConstant* constant = NewPermanent<VurdelConstant>();
                if (!MakeConstant(m_Tables.constants[record.constant], *constant))
                    return Fail(where + ", field " + field.name + ": " + m_Error);
                field.constant = constant;
            }
            builder.Field(field);
        }

        for (uint32_t m = 0; m < type.methodCount; ++m)
        {
            const uint32_t methodIndex = type.firstMethod + m;
            const MethodRecord& record = m_Tables.methods[methodIndex];
            MethodDefinition method;
            method.name = Str(record.name);
            const std::string methodWhere = where + ", method " + method.name;
            // Signatures take classes in any state of completion, so methods of two types can
            // mention each other.
            method.returnType = Resolve(record.returnType, false);
            if (method.returnType == nullptr)
                return Fail(methodWhere + ": " + m_Error);
            for (uint32_t p = 0; p < record.parameterCount; ++p)
            {
                const ParameterRecord& parameter = m_Tables.parameters[record.firstParameter + p];
                const VurdelType* parameterType = Resolve(parameter.type, false);
                if (parameterType == nullptr)
                    return Fail(methodWhere + ": " + m_Error);
                method.parameters.push_back(ParameterDefinition{Str(parameter.name), parameterType});
            }
            method.flags = record.flags;
            const bool isStatic = (record.flags & VURDEL_METHOD_ATTRIBUTE_STATIC) != 0;
            // The checker has made sure that these codes occur only in delegates.
            if (record.code >= kCodeIntrinsicBase && record.code < kCodeIntrinsicEnd)
            {
                method.body = IntrinsicBody(record.code);
                method.invoker = IntrinsicInvoker(record.code);
            }
            else if (record.code != kNone)
            {
                // The code is an index that ValidMembers has tested, body included. kNone leaves
                // both body and invoker unset.
                const MethodDeclaration& declaration = *m_Code.methods[record.code];
                method.body = declaration.body;
                // The two invokers differ in how they treat self, so the static flag in the file
                // picks between them. The declaration may lack the instance one, which the next
                // test reports.
                method.invoker = isStatic ? declaration.staticInvoker : declaration.instanceInvoker;
                if (method.invoker == nullptr)
                    return Fail(methodWhere + ": the body does not take its self first");
            }
            if (record.genericParameterCount > 0)
            {
                method.isGenericDefinition = true;
                method.genericParameterCount = record.genericParameterCount;
                // The same array that method parameter references in the signature above were
                // resolved to.
                method.genericParameters = MethodParameters(methodIndex);
            }
            VurdelClass* const* attributes = nullptr;
            if (!AttributeClasses(record.firstAttribute, record.attributeCount, attributes, method.customAttributes))
                return Fail(methodWhere + ": " + m_Error);
            // Without attributes the pointer is null and the count 0, which makes an empty range.
            method.attributes.assign(attributes, attributes + record.attributeCount);
            builder.Method(std::move(method));
        }

        VurdelClass* const* attributes = nullptr;
        const VurdelCustomAttribute* custom = nullptr;
        if (!AttributeClasses(type.firstAttribute, type.attributeCount, attributes, custom))
            return Fail(where + ": " + m_Error);
        builder.Attributes(attributes, custom, type.attributeCount);
        // Set before Build, so the class has its flags when the builder completes it.
        klass->flags = type.flags;
        if (builder.Build() == nullptr)
            return Fail(where + ": " + builder.Error());
        // Done type by type and not at the end, because later types depend on it: an array can be
        // made only once the corlib's array class is recorded.
        if (std::strcmp(m_Images[type.image]->name, kCorlibImage) == 0)
            RecordCorlibClass(klass);
        return true;
    }

    // Fills in the member of the constant that its kind calls for; the type is stored for all
    // kinds and must resolve even for a null.
    bool MakeConstant(const ConstantRecord& record, VurdelConstant& out)
    {
        out.type = Resolve(record.type, false);
        if (out.type == nullptr)
            return false;
        switch (record.kind)
        {
            case kConstantInteger: out.integer = static_cast<int64_t>(record.value); break;
            // Copies the bits unchanged. A cast would convert the number, so the stored pattern
            // 0x3FF0000000000000 would become about 4.6e18 instead of 1.0.
            case kConstantReal: std::memcpy(&out.real, &record.value, sizeof(double)); break;
            // Copied because the heap is freed with the tables when LoadMetadata returns.
            case kConstantString: out.text = CopyPermanentString(Str(static_cast<uint32_t>(record.value))); break;
            case kConstantNull: out.text = nullptr; break;
            case kConstantType:
                out.typeValue = Resolve(static_cast<uint32_t>(record.value), false);
                if (out.typeValue == nullptr)
                    return false;
                break;
            default: return Fail("a constant of unknown kind");
        }
        return true;
    }

    // Compares a managed signature with the C++ function's parameters, which come in the order
    // self, declared parameters, result slot. A mismatch would make the invoker pass arguments the
    // body reads wrongly.
    bool CheckMethodNative(const VurdelMethod* method, const NativeSignature* native, const std::string& where)
    {
        if (native == nullptr)
            return true;
        const bool isStatic = (method->flags & VURDEL_METHOD_ATTRIBUTE_STATIC) != 0;
        // A result of generic parameter type may be handed back through an extra last parameter
        // instead of the C++ return value.
        const bool resultSlot = native->parameterCount > 0 && native->parameters[native->parameterCount - 1].kind == NativeKind::kGenericResult;
        // An instance method with two parameters and a result slot needs 2 + 1 + 1 = 4; a static
        // one without a slot needs just its 2.
        const uint32_t expected = method->parameterCount + (isStatic ? 0 : 1) + (resultSlot ? 1 : 0);
        if (native->parameterCount != expected)
            return Fail(where + ": the body takes " + std::to_string(native->parameterCount) + " C++ parameters where its signature needs " +
                        std::to_string(expected));
        uint32_t next = 0;
        if (!isStatic)
        {
            // There is at least one C++ parameter here, since the count matched and self is part
            // of it. From now on next runs one ahead of the managed parameters.
            const NativeKind self = native->parameters[next++].kind;
            // Methods of a value type work on the value in place, so their self is an address;
            // other classes receive the object.
            const bool fits = method->klass->isValueType ? (self == NativeKind::kByRef || self == NativeKind::kIntPtr) : self == NativeKind::kReference;
            if (!fits)
                return Fail(where + ": the body's self is not " + (method->klass->isValueType ? "the value's address" : "an object pointer"));
        }
        for (uint32_t p = 0; p < method->parameterCount; ++p, ++next)
        {
            // Messages count C++ parameters from 1, self included, so the first declared parameter
            // of an instance method is number 2.
            if (!SlotFits(method->parameters[p].type, native->parameters[next]))
                return Fail(where + ": C++ parameter " + std::to_string(next + 1) + " does not fit " + ClassName(method->parameters[p].type->klass) +
                            (method->parameters[p].type->byref ? "&" : ""));
        }
        if (resultSlot)
        {
            // With a result slot the function itself must return void, or the result would come
            // back twice.
            if (!method->returnType->klass->isGenericParameter || native->result.kind != NativeKind::kVoid)
                return Fail(where + ": only a result of generic parameter type is given through a result slot");
        }
        else if (!SlotFits(method->returnType, native->result))
        {
            return Fail(where + ": the body's result does not fit " + ClassName(method->returnType->klass));
        }
        return true;
    }

    bool CheckNative(uint32_t index)
    {
        const TypeDefinitionRecord& type = m_Tables.types[index];
        const VurdelClass* klass = m_Builders[index]->Class();
        for (uint32_t m = 0; m < type.methodCount; ++m)
        {
            const MethodRecord& record = m_Tables.methods[type.firstMethod + m];
            // kNone is the highest number, so the second test would cover it too; bodies of the
            // runtime have no C++ declaration to compare.
            if (record.code == kNone || record.code >= kCodeIntrinsicBase)
                continue;
            // Relies on the built class holding its methods in the order BuildType added them; the
            // fields below are matched in the same way.
            const VurdelMethod* method = klass->methods[m];
            if (!CheckMethodNative(method, m_Code.methods[record.code]->native, "class " + ClassName(klass) + ", method " + method->name))
                return false;
        }
        for (uint32_t f = 0; f < type.fieldCount; ++f)
        {
            const FieldRecord& record = m_Tables.fields[type.firstField + f];
            const VurdelField& field = klass->fields[f];
            // The kind was bounded in ValidMembers, so the cast gives a meaningful value.
            const NativeSlot slot{static_cast<NativeKind>(record.nativeKind), record.nativeSize};
            // A field without a recorded C++ member has nothing to compare.
            if (slot.kind == NativeKind::kNone)
                continue;
            if (field.type->klass->isGenericParameter)
                return Fail("class " + ClassName(klass) + ", field " + field.name + ": a field of generic parameter type has no C++ member");
            if (field.type->byref || !SlotFits(field.type, slot, true))
                return Fail("class " + ClassName(klass) + ", field " + field.name + ": the C++ member does not fit " + ClassName(field.type->klass));
        }
        return true;
    }

    // Completes the records that AttributeClasses left behind. By now all classes of the file have
    // their methods and fields, so constructors and named fields can be looked up.
    bool FillAttributes()
    {
        for (const PendingAttribute& pending : m_PendingAttributes)
        {
            const AttributeRecord& record = m_Tables.attributes[pending.record];
            VurdelCustomAttribute& attribute = *pending.attribute;
            VurdelClass* klass = attribute.attributeClass;
            const std::string where = "attribute " + ClassName(klass);
            const VurdelCorlib& corlib = Corlib();
            // Skipped as long as no corlib attribute class is recorded.
            if (corlib.attribute != nullptr && !vurdel_class_has_parent(klass, corlib.attribute))
                return Fail(where + " does not derive from System.Attribute");
            if (record.constructor != kNone)
            {
                // The position is tested before it is used as an index. The match is by name and
                // number of arguments; argument types are not compared.
                if (record.constructor >= klass->methodCount || std::strcmp(klass->methods[record.constructor]->name, ".ctor") != 0 ||
                    klass->methods[record.constructor]->parameterCount != record.argumentCount)
                    return Fail(where + ": its constructor does not take its arguments");
                attribute.constructor = klass->methods[record.constructor];
            }
            else if (record.argumentCount != 0)
            {
                // Values without a constructor would have nothing to receive them.
                return Fail(where + ": arguments without a constructor");
            }
            VurdelConstant* arguments = NewPermanentArray<VurdelConstant>(record.argumentCount);
            for (uint32_t a = 0; a < record.argumentCount; ++a)
            {
                if (!MakeConstant(m_Tables.constants[record.firstArgument + a], arguments[a]))
                    return Fail(where + ": " + m_Error);
            }
            attribute.arguments = arguments;
            attribute.argumentCount = record.argumentCount;
            VurdelAttributeNamedArgument* named = NewPermanentArray<VurdelAttributeNamedArgument>(record.namedCount);
            for (uint32_t n = 0; n < record.namedCount; ++n)
            {
                const NamedArgumentRecord& argument = m_Tables.namedArguments[record.firstNamed + n];
                // Copied for the same reason as string constants: the attribute outlives the
                // string heap.
                named[n].name = CopyPermanentString(Str(argument.name));
                if (vurdel_class_get_field_from_name(klass, named[n].name) == nullptr)
                    return Fail(where + " has no field " + named[n].name);
                if (!MakeConstant(m_Tables.constants[argument.constant], named[n].value))
                    return Fail(where + ": " + m_Error);
            }
            attribute.namedArguments = named;
            attribute.namedArgumentCount = record.namedCount;
        }
        return true;
    }

    // Applies just to a file that brings the class library's image itself; other files pass
    // without a test.
    bool CheckCorlib()
    {
        for (VurdelImage* image : m_Images)
        {
            if (std::strcmp(image->name, kCorlibImage) == 0)
            {
                std::string error;
                if (!CheckCorlibComplete(error))
                    return Fail(error);
            }
        }
        return true;
    }

    // Stores the finished classes and methods in the variables the C++ code reads them from.
    // Declarations without such a variable are passed over.
    void BindHandles()
    {
        for (uint32_t i = 0; i < m_Tables.types.size(); ++i)
        {
            const TypeDefinitionRecord& type = m_Tables.types[i];
            VurdelClass* klass = m_Builders[i]->Class();
            if (type.declaration != kNone && m_Code.classHandles[type.declaration] != nullptr)
                *m_Code.classHandles[type.declaration] = klass;
            for (uint32_t m = 0; m < type.methodCount; ++m)
            {
                const MethodRecord& record = m_Tables.methods[type.firstMethod + m];
                if (record.code == kNone || record.code >= kCodeIntrinsicBase)
                    continue;
                const MethodDeclaration& declaration = *m_Code.methods[record.code];
                if (declaration.handle != nullptr)
                    *declaration.handle = klass->methods[m];
            }
        }
    }

    // An attribute whose class is known but whose arguments are not filled in yet.
    struct PendingAttribute
    {
        // Index into the attributes table.
        uint32_t record;
        VurdelCustomAttribute* attribute;
    };

    // The tables, the code tables and the error string are references, so the builder must not
    // outlive them.
    const Tables& m_Tables;
    const CodeTables& m_Code;
    std::string& m_Error;
    std::vector<VurdelImage*> m_Images;
    // The builders own the classes until they are built; built classes live on.
    std::vector<std::unique_ptr<ClassBuilder>> m_Builders;
    // By type index; null for a type that is not generic.
    std::vector<VurdelClass**> m_ClassParameters;
    // By method index; null until MethodParameters has been asked for that method.
    std::vector<VurdelClass**> m_MethodParameters;
    // By type reference index. An entry may stand for a class that was not built when it was
    // stored, which is why Resolve looks at the hierarchy depth again.
    std::vector<const VurdelType*> m_Resolved;
    std::vector<PendingAttribute> m_PendingAttributes;
};
}

// Runs the same check as a load but builds nothing, so it can be called without changing the
// runtime. The decoded tables are dropped on return, and error is empty on success.
bool CheckMetadata(const uint8_t* data, size_t size, uint64_t expectedHash, const CodeTables& code, std::string& error)
{
    error.clear();
    Tables tables;
    Checker checker(data, size, expectedHash, code, tables, error);
    return checker.Run();
}

// Checks the bytes in full before the first image is made, so a file that fails the check leaves
// no trace in the runtime. The list of images is optional and is written only on success.
bool LoadMetadata(const uint8_t* data, size_t size, uint64_t expectedHash, const CodeTables& code, std::vector<VurdelImage*>* images,
                  std::string& error)
{
    error.clear();
    // Declared before the checker and the builder, which both refer to it, and freed when the load
    // ends.
    Tables tables;
    Checker checker(data, size, expectedHash, code, tables, error);
    if (!checker.Run())
        return false;
    Builder builder(tables, code, error);
    return builder.Run(images);
}
}
