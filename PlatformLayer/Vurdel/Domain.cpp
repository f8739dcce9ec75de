/*
 * Holds the process-wide list of images, each with an assembly and a table of classes by namespace
 * and name, and answers lookups on them through the C interface. CreateImage must run before
 * RegisterClassInImage can add classes to that image. Writers of the lists take the shared lock
 * exclusively and readers take it shared, so lookups from several threads don't block each other.
 * A failed lookup gives null, not an exception.
 */
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "PlatformLayer/Foundation/PlatformLog.h"
#include "PlatformLayer/Vurdel/PermanentStorage.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelInternal.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

struct VurdelDomain
{
    const char* name;
};

// The key is (namespace, name). The map is ordered, so a class's index in vurdel_image_get_class
// is its place in that order, not the order of registration.
struct VurdelImageClassTable
{
    std::map<std::pair<std::string, std::string>, VurdelClass*, std::less<>> byName;
};

namespace vurdel
{
namespace
{
// Images and class tables are filled on the main thread at start-up and read
// from any thread later.
struct DomainState
{
    std::shared_mutex lock;
    VurdelDomain domain{"Vurdel Domain"};
    std::vector<VurdelImage*> images;
    std::vector<VurdelClass*> classesWithStaticReferences;
};

// Never destroyed: threads may still look classes up while the process exits.
DomainState& DomainGlobals()
{
    static DomainState* state = new DomainState();
    return *state;
}

// The image name ("KestuEngine.dll") or the assembly name ("KestuEngine").
bool AssemblyNameMatches(const VurdelImage* image, const char* name)
{
    return std::strcmp(image->name, name) == 0 || std::strcmp(image->assembly->name, name) == 0;
}
}

VurdelImage* CreateImage(const char* imageName)
{
    // An empty or null name gives null, and so does a name already taken: the existing image is
    // not handed back, so a caller can't mistake it for a new one.
    if (imageName == nullptr || imageName[0] == '\0')
        return nullptr;
    DomainState& state = DomainGlobals();
    std::unique_lock<std::shared_mutex> guard(state.lock);
    for (VurdelImage* image : state.images)
    {
        if (std::strcmp(image->name, imageName) == 0)
        {
            PlatformLog("Vurdel: an image named %s exists already", imageName);
            return nullptr;
        }
    }
    VurdelImage* image = NewPermanent<VurdelImage>();
    image->name = CopyPermanentString(imageName);
    image->classes = new VurdelImageClassTable();
    VurdelAssembly* assembly = NewPermanent<VurdelAssembly>();
    std::string assemblyName = imageName;
    // Only a name longer than the suffix is cut: "KestuEngine.dll" has 15 characters and becomes
    // the 11 of "KestuEngine", while a bare ".dll" stays whole. The comparison is case-sensitive.
    if (assemblyName.size() > 4 && assemblyName.compare(assemblyName.size() - 4, 4, ".dll") == 0)
        assemblyName.resize(assemblyName.size() - 4);
    assembly->name = CopyPermanentString(assemblyName.c_str());
    assembly->image = image;
    image->assembly = assembly;
    state.images.push_back(image);
    return image;
}

void RegisterClassInImage(VurdelClass* klass)
{
    DomainState& state = DomainGlobals();
    std::unique_lock<std::shared_mutex> guard(state.lock);
    auto& table = klass->image->classes->byName;
    // emplace leaves an existing entry alone, so a second class of the same name is logged but
    // can't be found by name or index.
    auto [entry, inserted] = table.emplace(std::make_pair(std::string(klass->namespaze), std::string(klass->name)), klass);
    if (!inserted)
        PlatformLog("Vurdel: image %s defines %s.%s twice; the first stays", klass->image->name, klass->namespaze, klass->name);
}

std::vector<VurdelImage*> GetImages()
{
    DomainState& state = DomainGlobals();
    std::shared_lock<std::shared_mutex> guard(state.lock);
    // Returns a copy made under the lock, so the caller can walk it while other images are added.
    return state.images;
}

void RegisterClassWithStaticReferences(VurdelClass* klass)
{
    DomainState& state = DomainGlobals();
    std::unique_lock<std::shared_mutex> guard(state.lock);
    state.classesWithStaticReferences.push_back(klass);
}

size_t GetClassWithStaticReferencesCount()
{
    DomainState& state = DomainGlobals();
    std::shared_lock<std::shared_mutex> guard(state.lock);
    return state.classesWithStaticReferences.size();
}

VurdelClass* GetClassWithStaticReferences(size_t index)
{
    DomainState& state = DomainGlobals();
    std::shared_lock<std::shared_mutex> guard(state.lock);
    // The count and the element are fetched in separate locked calls, so the range is checked
    // again here; an index past the end gives null.
    return index < state.classesWithStaticReferences.size() ? state.classesWithStaticReferences[index] : nullptr;
}

void SetDomainName(const char* name)
{
    if (name != nullptr && name[0] != '\0')
        DomainGlobals().domain.name = CopyPermanentString(name);
}
}

extern "C" {

VurdelDomain* vurdel_domain_get()
{
    return &vurdel::DomainGlobals().domain;
}

VurdelAssembly* vurdel_domain_assembly_open(VurdelDomain* domain, const char* name)
{
    if (domain == nullptr || name == nullptr)
        return nullptr;
    // Has the metadata loaded before the search. This must come before the lock is taken:
    // CreateImage and RegisterClassInImage lock the same mutex exclusively, and a shared_mutex
    // can't be taken twice by one thread.
    vurdel::Corlib();
    vurdel::DomainState& state = vurdel::DomainGlobals();
    std::shared_lock<std::shared_mutex> guard(state.lock);
    for (VurdelImage* image : state.images)
    {
        if (vurdel::AssemblyNameMatches(image, name))
            return image->assembly;
    }
    return nullptr;
}

VurdelImage* vurdel_assembly_get_image(VurdelAssembly* assembly)
{
    return assembly != nullptr ? assembly->image : nullptr;
}

const char* vurdel_image_get_name(VurdelImage* image)
{
    return image != nullptr ? image->name : nullptr;
}

VurdelImage* vurdel_get_corlib()
{
    // The library's image is reached through its object class, so this also waits for the metadata
    // to be loaded.
    return vurdel::Corlib().object->image;
}

uint32_t vurdel_image_get_class_count(VurdelImage* image)
{
    if (image == nullptr)
        return 0;
    vurdel::DomainState& state = vurdel::DomainGlobals();
    std::shared_lock<std::shared_mutex> guard(state.lock);
    return static_cast<uint32_t>(image->classes->byName.size());
}

VurdelClass* vurdel_image_get_class(VurdelImage* image, uint32_t index)
{
    if (image == nullptr)
        return nullptr;
    vurdel::DomainState& state = vurdel::DomainGlobals();
    std::shared_lock<std::shared_mutex> guard(state.lock);
    const auto& table = image->classes->byName;
    if (index >= table.size())
        return nullptr;
    // Map iterators only step one at a time, so the cost grows with the index. Registering another
    // class may shift the indices of those sorted after it.
    return std::next(table.begin(), index)->second;
}

VurdelClass* vurdel_class_from_name(VurdelImage* image, const char* namespaze, const char* name)
{
    if (image == nullptr || name == nullptr)
        return nullptr;
    vurdel::DomainState& state = vurdel::DomainGlobals();
    std::shared_lock<std::shared_mutex> guard(state.lock);
    const auto& table = image->classes->byName;
    // A null namespace is looked up as the empty one, which is how classes outside a namespace are
    // asked for.
    auto entry = table.find(std::make_pair(std::string(namespaze != nullptr ? namespaze : ""), std::string(name)));
    return entry != table.end() ? entry->second : nullptr;
}

} // extern "C"
