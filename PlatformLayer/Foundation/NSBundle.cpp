#include "PlatformLayer/Foundation/NSBundle.h"

#include <sys/stat.h>
#include <utility>

#include "PlatformLayer/Foundation/FileContents.h"

NSBundle::NSBundle(std::string path) : m_Path(std::move(path)) {}
NSBundle::~NSBundle() = default;

std::optional<std::string> NSBundle::pathForResource(const char* name, const char* type) const
{
    if (name == nullptr || type == nullptr || m_Path.empty())
        return std::nullopt;
    std::string path = m_Path + "/" + name + "." + type;
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return path;
}

PropertyListNode NSBundle::infoDictionary() const
{
    if (!m_InfoDictionaryRead)
    {
        m_InfoDictionaryRead = true;
        if (std::optional<std::string> path = pathForResource("Info", "plist"))
        {
            if (std::optional<std::string> contents = ReadFileContents(*path))
                m_InfoDictionary = PropertyList::Parse(contents->data(), contents->size());
        }
    }
    return m_InfoDictionary != nullptr ? m_InfoDictionary->Root() : PropertyListNode();
}

void NSBundle::releaseInfoDictionary()
{
    m_InfoDictionary.reset();
    m_InfoDictionaryRead = false;
}

std::optional<std::string> NSBundle::infoDictionaryString(const char* key) const
{
    return infoDictionary().ObjectForKey(key).StringValue();
}
