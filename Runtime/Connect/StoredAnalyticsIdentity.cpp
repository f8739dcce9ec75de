/*
 * Recovers a stored user id by plain text search in a small file, without parsing it as JSON. Each
 * failure, whether no readable file, no key or no closing quote, gives an empty string.
 */
#include "Runtime/Connect/StoredAnalyticsIdentity.h"

#include "Runtime/Files/FileUtilities.h"

namespace KestuEngine::CloudWebService
{
namespace
{
constexpr char kUserIdKey[] = "\"userid\":\"";

core::string ValuesPath(const core::string& persistentDataPath, const core::string& project, const char* serviceFolder)
{
    core::string path(persistentDataPath);
    path += "/Kestu/";
    path += project;
    path += serviceFolder;
    path += "/values";
    return path;
}
} // namespace

core::string ReadLegacyUserId(const core::string& persistentDataPath, const core::string& cloudProjectId)
{
    core::string text;
    // The second path is read only when the first cannot be; a readable first file without the key
    // ends the search.
    if (!ReadWholeFile(text, ValuesPath(persistentDataPath, cloudProjectId, "/Analytics").c_str()) &&
        !ReadWholeFile(text, ValuesPath(persistentDataPath, cloudProjectId, "/Cloud/Analytics").c_str()))
        return core::string();
    const size_t key = text.find(kUserIdKey);
    if (key == core::string::npos)
        return core::string();
    // sizeof counts the terminating null, hence the -1. In {"userid":"ab12"} the key is at 1 and
    // 10 long, so the id runs from 11 up to the quote at 15.
    const size_t start = key + sizeof(kUserIdKey) - 1;
    const size_t end = text.find('"', start);
    if (end == core::string::npos)
        return core::string();
    return text.substr(start, end - start);
}
} // namespace KestuEngine::CloudWebService
