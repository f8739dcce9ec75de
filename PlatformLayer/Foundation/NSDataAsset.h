#pragma once
#include <map>
#include <memory>
#include <string>

// A data asset of the application's asset catalog, looked up by name. The
// catalog is a folder (the shell points it at <bundle>/AssetCatalog, one
// file per asset) or, in tests, an in-memory map of names to bytes. Any
// thread: an asset object is shared by reference and never changes.
class NSDataAsset
{
public:
    // Null (nil) when the catalog holds no asset of that name, or when the
    // name would leave the catalog's folder ("..", "." or empty components).
    static std::shared_ptr<NSDataAsset> initWithName(const char* name);

    // Null when the asset has no data.
    const std::string* data() const { return m_Data.get(); }

    explicit NSDataAsset(std::shared_ptr<const std::string> bytes) : m_Data(std::move(bytes)) {}

private:
    std::shared_ptr<const std::string> m_Data;
};

// Whether the platform has the class at all (systems before it have none).
bool NSDataAssetClassAvailable();
void SetNSDataAssetClassAvailable(bool available);

// The catalog's source; the last call wins. An empty folder and an empty map
// make an empty catalog.
void SetAssetCatalogFolder(const std::string& folder);
void SetAssetCatalogContents(std::map<std::string, std::string> contents);
