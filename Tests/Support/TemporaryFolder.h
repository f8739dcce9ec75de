#pragma once
#include <string>

// A fresh folder under the system's temporary directory, removed with
// everything in it (symbolic links are removed, never followed) when the
// object goes away.
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& Path() const { return m_Path; }
    // Path joined with a relative name.
    std::string Join(const std::string& name) const { return m_Path + "/" + name; }

    // Test helpers on paths inside (or outside) the folder.
    static void WriteFile(const std::string& path, const std::string& contents);
    static std::string ReadFile(const std::string& path);
    static void MakeFolder(const std::string& path);

private:
    std::string m_Path;
};
