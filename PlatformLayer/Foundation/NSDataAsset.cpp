#include "PlatformLayer/Foundation/NSDataAsset.h"

#include <atomic>
#include <mutex>

#include "PlatformLayer/Foundation/FileContents.h"
#include "PlatformLayer/Foundation/PlatformLog.h"

namespace
{
std::atomic<bool> s_ClassAvailable{true};
std::mutex s_SourceMutex;
std::string s_Folder;
std::shared_ptr<const std::map<std::string, std::string>> s_Contents;

// A catalog name is relative and stays inside the catalog.
bool IsContainedName(const std::string& name)
{
    if (name.empty() || name[0] == '/')
        return false;
    size_t start = 0;
    while (start <= name.size())
    {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        const std::string component = name.substr(start, end - start);
        if (component.empty() || component == "." || component == "..")
            return false;
        start = end + 1;
    }
    return true;
}
}

std::shared_ptr<NSDataAsset> NSDataAsset::initWithName(const char* name)
{
    const std::string assetName(name != nullptr ? name : "");
    if (!IsContainedName(assetName))
        return nullptr;
    std::string folder;
    std::shared_ptr<const std::map<std::string, std::string>> contents;
    {
        std::lock_guard<std::mutex> lock(s_SourceMutex);
        folder = s_Folder;
        contents = s_Contents;
    }
    if (contents != nullptr)
    {
        const auto found = contents->find(assetName);
        if (found == contents->end())
            return nullptr;
        return std::make_shared<NSDataAsset>(std::make_shared<const std::string>(found->second));
    }
    if (folder.empty())
        return nullptr;
    FileReadError error;
    std::optional<std::string> bytes = ReadFileContents(folder + "/" + assetName, &error);
    if (!bytes)
    {
        // An absent name is an ordinary miss; anything else standing there is worth a line.
        if (!error.missing)
            PlatformLog("Data asset: %s\n", error.message.c_str());
        return nullptr;
    }
    return std::make_shared<NSDataAsset>(std::make_shared<const std::string>(std::move(*bytes)));
}

bool NSDataAssetClassAvailable()
{
    return s_ClassAvailable.load();
}

void SetNSDataAssetClassAvailable(bool available)
{
    s_ClassAvailable.store(available);
}

void SetAssetCatalogFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(s_SourceMutex);
    s_Folder = folder;
    s_Contents = nullptr;
}

void SetAssetCatalogContents(std::map<std::string, std::string> contents)
{
    std::lock_guard<std::mutex> lock(s_SourceMutex);
    s_Folder.clear();
    s_Contents = std::make_shared<const std::map<std::string, std::string>>(std::move(contents));
}
