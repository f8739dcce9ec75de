/*
 * Gathers the class and image declarations linked into the binary and puts them in a fixed order.
 * Static registration objects chain themselves into two lists; the first call of
 * CompiledInDeclarations walks these, runs each class's declare function and sorts the result.
 * HashDeclarations and CodeTable both depend on that order, so a change to it changes the hash as
 * well as the code indices.
 */
#include "PlatformLayer/Vurdel/Metadata/Declarations.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <xxhash.h>

namespace vurdel
{
namespace
{
// Filled by static initialisers, read once afterwards.
constinit const ClassRegistration* s_Classes = nullptr;
// constinit makes the list heads null before any constructor runs, so registrations work whatever
// order the source files are initialised in.
constinit const ImageRegistration* s_Images = nullptr;
}

ClassRegistration::ClassRegistration(const char* image_, const char* signature_, ClassLayout layout_, VurdelClass** handle_,
                                     DeclareMembers declare_)
    : image(image_), signature(signature_), layout(layout_), handle(handle_), declare(declare_), next(s_Classes)
{
    // The list links the object itself, so a registration must stay alive until the lists have
    // been read. Only pointers are set here; declare runs later, in Collect.
    s_Classes = this;
}

ImageRegistration::ImageRegistration(const char* image_, const char* usings_) : image(image_), usings(usings_), next(s_Images)
{
    s_Images = this;
}
}

namespace vurdel::metadata
{
namespace
{
DeclarationSet Collect()
{
    DeclarationSet set;
    for (const ClassRegistration* registration = s_Classes; registration != nullptr; registration = registration->next)
    {
        CollectedClass collected;
        collected.image = registration->image;
        collected.signature = registration->signature;
        collected.layout = registration->layout;
        collected.handle = registration->handle;
        CollectingSink sink(collected);
        // The sink writes into collected by reference, so collected may be moved into the set only
        // after declare has returned.
        registration->declare(sink);
        set.classes.push_back(std::move(collected));
    }
    // The list runs in reverse order of construction, which depends on linking. Sorting by text
    // gives binaries with the same declarations the same indices.
    std::sort(set.classes.begin(), set.classes.end(), [](const CollectedClass& a, const CollectedClass& b) {
        return a.image != b.image ? a.image < b.image : a.signature < b.signature;
    });
    for (const ImageRegistration* image = s_Images; image != nullptr; image = image->next)
        set.images.push_back(CollectedImage{image->image, image->usings});
    // One image may be registered several times with different usings, so these break the tie.
    std::sort(set.images.begin(), set.images.end(), [](const CollectedImage& a, const CollectedImage& b) {
        return a.name != b.name ? a.name < b.name : a.usings < b.usings;
    });
    return set;
}

// The declarations' bytes go straight into a running XXH64 (the same hash as
// of the bytes laid end to end): every process that starts the runtime
// hashes them, and gathering them first was a sizeable part of its start.
class Hasher
{
public:
    Hasher() : m_State(XXH64_createState())
    {
        if (m_State == nullptr)
            throw std::bad_alloc();
        XXH64_reset(m_State, 0);
    }
    ~Hasher() { XXH64_freeState(m_State); }
    Hasher(const Hasher&) = delete;
    Hasher& operator=(const Hasher&) = delete;

    void Text(const std::string& text) { Text(text.data(), text.size()); }
    // A null text hashes like an empty one.
    void Text(const char* text) { Text(text != nullptr ? text : "", text != nullptr ? std::strlen(text) : 0); }
    // Numbers are widened to eight bytes first, so a field's own width does not affect the hash.
    void Number(uint64_t value) { Bytes(&value, sizeof(value)); }
    void Slot(const NativeSlot& slot)
    {
        Number(static_cast<uint64_t>(slot.kind));
        Number(slot.size);
    }
    uint64_t Result() const { return XXH64_digest(m_State); }

private:
    // The length keeps neighbouring texts apart: "ab", "c" and "a", "bc" are the same bytes end to
    // end, but feed 2, 1 and 1, 2 as lengths.
    void Text(const char* text, size_t size)
    {
        Bytes(text, size);
        Number(size);
    }
    void Bytes(const void* data, size_t size) { XXH64_update(m_State, data, size); }
    XXH64_state_t* m_State;
};
}

const DeclarationSet& CompiledInDeclarations()
{
    // Built on first use, so registrations made after that are not seen. The set is never
    // destroyed, and pointers into it stay valid until the process ends.
    static const DeclarationSet* set = new DeclarationSet(Collect());
    return *set;
}

uint64_t HashDeclarations(const DeclarationSet& declarations)
{
    Hasher hasher;
    // Each list is preceded by its count, so entries cannot pass from one list to the next
    // unnoticed.
    hasher.Number(declarations.images.size());
    for (const CollectedImage& image : declarations.images)
    {
        hasher.Text(image.name);
        hasher.Text(image.usings);
    }
    hasher.Number(declarations.classes.size());
    for (const CollectedClass& klass : declarations.classes)
    {
        hasher.Text(klass.image);
        hasher.Text(klass.signature);
        // Sign-extended before the cast, so -1 is hashed as 64 one bits.
        hasher.Number(static_cast<uint64_t>(static_cast<int64_t>(klass.layout.instanceSize)));
        hasher.Number(klass.layout.alignment);
        hasher.Number(klass.layout.staticsSize);
        hasher.Number(klass.layout.isObject ? 1 : 0);
        // Only the presence of a pointer is hashed, here and for bodies and invokers below.
        // Addresses can differ from run to run and would never match a stored hash.
        hasher.Number(klass.handle != nullptr ? 1 : 0);
        hasher.Number(klass.fields.size());
        for (const FieldDeclaration& field : klass.fields)
        {
            hasher.Text(field.signature);
            hasher.Number(static_cast<uint64_t>(static_cast<int64_t>(field.offset)));
            hasher.Number(static_cast<uint64_t>(field.storage));
            hasher.Slot(field.native);
        }
        hasher.Number(klass.methods.size());
        for (const MethodDeclaration& method : klass.methods)
        {
            hasher.Text(method.signature);
            hasher.Number(method.body != nullptr ? 1 : 0);
            hasher.Number(method.instanceInvoker != nullptr ? 1 : 0);
            if (method.native != nullptr)
            {
                hasher.Slot(method.native->result);
                hasher.Number(method.native->parameterCount);
                for (uint32_t i = 0; i < method.native->parameterCount; ++i)
                    hasher.Slot(method.native->parameters[i]);
            }
        }
    }
    return hasher.Result();
}

std::vector<const MethodDeclaration*> CodeTable(const DeclarationSet& declarations)
{
    // If class 0 has three methods and class 1 has two, the second method of class 1 gets index 4.
    // The entries point into declarations, which must outlive the table and stay unchanged.
    std::vector<const MethodDeclaration*> table;
    for (const CollectedClass& klass : declarations.classes)
    {
        for (const MethodDeclaration& method : klass.methods)
            table.push_back(&method);
    }
    return table;
}
}
