/*
 * Builds a metadata image at run time from classes declared by calls instead of static
 * registration. AddClass records a class and returns the sink its members are added through; Build
 * then gathers everything into a declaration set, writes it as metadata bytes and loads those
 * bytes at once.
 */
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"

#include <deque>

#include "PlatformLayer/Vurdel/Metadata/Declarations.h"
#include "PlatformLayer/Vurdel/Metadata/MetadataLoader.h"
#include "PlatformLayer/Vurdel/Metadata/MetadataWriter.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"

namespace vurdel
{
struct ImageBuilder::Impl
{
    std::string image;
    std::string usings;
    // Deques: members are added through references to these.
    std::deque<metadata::CollectedClass> classes;
    std::deque<metadata::CollectingSink> sinks;
};

ImageBuilder::ImageBuilder(const char* imageName, const char* usings) : m_Impl(std::make_unique<Impl>())
{
    // Null names are stored as empty strings, because a std::string cannot be built from null.
    m_Impl->image = imageName != nullptr ? imageName : "";
    m_Impl->usings = usings != nullptr ? usings : "";
}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
ImageBuilder::~ImageBuilder() = default;

MemberSink& ImageBuilder::AddClass(const char* signature, ClassLayout layout, VurdelClass** handle)
{
    // The sink keeps a reference to this element, so classes may be added to the deque but not
    // removed while sinks are in use.
    metadata::CollectedClass& klass = m_Impl->classes.emplace_back();
    klass.image = m_Impl->image;
    klass.signature = signature != nullptr ? signature : "";
    klass.layout = layout;
    klass.handle = handle;
    return m_Impl->sinks.emplace_back(klass);
}

VurdelImage* ImageBuilder::Build(std::string* error)
{
    std::string message;
    // The class library must stand before names can resolve against it.
    Corlib();
    metadata::DeclarationSet set;
    // The classes are copied in AddClass order and not sorted, so code indices follow the order of
    // the calls. The builder keeps its own copy.
    set.classes.assign(m_Impl->classes.begin(), m_Impl->classes.end());
    set.images.push_back(metadata::CollectedImage{m_Impl->image, m_Impl->usings});
    // The same hash goes to the writer and the loader, which ties the bytes to this very set.
    const uint64_t hash = metadata::HashDeclarations(set);
    std::vector<uint8_t> bytes;
    metadata::CodeTables tables;
    std::vector<VurdelImage*> images;
    bool built = metadata::WriteMetadata(set, hash, true, bytes, message);
    if (built)
    {
        // Both tables are built from the set that was written, in its order, so their positions
        // agree with the indices in the bytes.
        tables.methods = metadata::CodeTable(set);
        for (const metadata::CollectedClass& klass : set.classes)
            tables.classHandles.push_back(klass.handle);
        built = metadata::LoadMetadata(bytes.data(), bytes.size(), hash, tables, &images, message);
    }
    // A load that succeeds but yields no image counts as a failure too, and gets a message of its
    // own since none was set.
    if (!built || images.empty())
    {
        if (error != nullptr)
            *error = message.empty() ? "the image declares no class" : message;
        return nullptr;
    }
    // All classes carry the builder's one image name, so the first image is the one wanted.
    return images[0];
}
}
