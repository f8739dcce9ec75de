#include "PlatformLayer/Vurdel/Metadata/Declarations.h"

#include <algorithm>
#include <cstring>

#include <xxhash.h>

namespace vurdel
{
namespace
{
// Filled by static initialisers, read once afterwards.
constinit const ClassRegistration* s_Classes = nullptr;
constinit const ImageRegistration* s_Images = nullptr;
}

ClassRegistration::ClassRegistration(const char* image_, const char* signature_, ClassLayout layout_, VurdelClass** handle_,
                                     DeclareMembers declare_)
    : image(image_), signature(signature_), layout(layout_), handle(handle_), declare(declare_), next(s_Classes)
{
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
        registration->declare(sink);
        set.classes.push_back(std::move(collected));
    }
    std::sort(set.classes.begin(), set.classes.end(), [](const CollectedClass& a, const CollectedClass& b) {
        return a.image != b.image ? a.image < b.image : a.signature < b.signature;
    });
    for (const ImageRegistration* image = s_Images; image != nullptr; image = image->next)
        set.images.push_back(CollectedImage{image->image, image->usings});
    std::sort(set.images.begin(), set.images.end(), [](const CollectedImage& a, const CollectedImage& b) {
        return a.name != b.name ? a.name < b.name : a.usings < b.usings;
    });
    return set;
}

class Hasher
{
public:
    void Text(const std::string& text)
    {
        Bytes(text.data(), text.size());
        Number(text.size());
    }
    void Text(const char* text) { Text(std::string(text != nullptr ? text : "")); }
    void Number(uint64_t value) { Bytes(&value, sizeof(value)); }
    void Slot(const NativeSlot& slot)
    {
        Number(static_cast<uint64_t>(slot.kind));
        Number(slot.size);
    }
    uint64_t Result() const { return XXH64(m_Bytes.data(), m_Bytes.size(), 0); }

private:
    void Bytes(const void* data, size_t size)
    {
        const char* bytes = static_cast<const char*>(data);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
    }
    std::vector<char> m_Bytes;
};
}

const DeclarationSet& CompiledInDeclarations()
{
    static const DeclarationSet* set = new DeclarationSet(Collect());
    return *set;
}

uint64_t HashDeclarations(const DeclarationSet& declarations)
{
    Hasher hasher;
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
        hasher.Number(static_cast<uint64_t>(static_cast<int64_t>(klass.layout.instanceSize)));
        hasher.Number(klass.layout.alignment);
        hasher.Number(klass.layout.staticsSize);
        hasher.Number(klass.layout.isObject ? 1 : 0);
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
    std::vector<const MethodDeclaration*> table;
    for (const CollectedClass& klass : declarations.classes)
    {
        for (const MethodDeclaration& method : klass.methods)
            table.push_back(&method);
    }
    return table;
}
}
