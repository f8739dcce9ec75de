#include "PlatformLayer/Vurdel/Metadata/MetadataWriter.h"

#include "PlatformLayer/Vurdel/Metadata/Writer/WriterState.h"

namespace vurdel::metadata::writer
{
bool Writer::Run(uint64_t buildHash, std::vector<uint8_t>& out)
{
    if (m_AllowLoaded)
        m_LoadedImages = GetImages();
    if (!ParseClasses() || !ResolveBases() || !ResolveMembers() || !ResolveAttributes() || !Order())
        return false;
    Emit(buildHash, out);
    return true;
}

bool Writer::FailIn(int model, const std::string& what)
{
    const CollectedClass* source = m_Models[static_cast<size_t>(model)].source;
    return Fail(source->image + ": \"" + source->signature + "\": " + what);
}

}

namespace vurdel::metadata
{
using writer::Writer;

bool WriteMetadata(const DeclarationSet& declarations, uint64_t buildHash, bool allowLoadedClasses, std::vector<uint8_t>& out,
                   std::string& error)
{
    error.clear();
    Writer writer(declarations, allowLoadedClasses, error);
    if (writer.Run(buildHash, out))
        return true;
    if (error.empty())
        error = "the metadata could not be written";
    out.clear();
    return false;
}
}
