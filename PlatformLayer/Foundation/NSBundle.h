#pragma once
#include <memory>
#include <optional>
#include <string>

#include "PlatformLayer/Foundation/PropertyList.h"

// An application bundle: a folder holding the player's resources and its
// "Info.plist". Main thread.
class NSBundle
{
public:
    explicit NSBundle(std::string path);
    ~NSBundle();

    const std::string& bundlePath() const { return m_Path; }
    // The path of the regular file name.type directly in the bundle folder;
    // none when it is absent.
    std::optional<std::string> pathForResource(const char* name, const char* type) const;
    // The root of "Info.plist", read on the first request and kept; an
    // invalid node when the file is missing or is no property list.
    PropertyListNode infoDictionary() const;
    // Forgets the read "Info.plist"; the next request reads it again.
    void releaseInfoDictionary();
    // A string entry of "Info.plist"; none when the file, the entry or its
    // string kind is missing.
    std::optional<std::string> infoDictionaryString(const char* key) const;

private:
    std::string m_Path;
    mutable std::unique_ptr<PropertyList> m_InfoDictionary;
    mutable bool m_InfoDictionaryRead = false;
};
