#pragma once
#include "Runtime/Core/Strings/String.h"

namespace KestuEngine::CloudWebService
{
// The analytics user id an earlier version of the data left in a "values"
// file: the text after "userid":" up to the next quote, unescaped nothing.
// The file is looked for in <persistent>/Kestu/<project>/Analytics, then
// <persistent>/Kestu/<project>/Cloud/Analytics. Empty when there is none.
// The caller passes the persistent data path and the project's cloudProjectId.
core::string ReadLegacyUserId(const core::string& persistentDataPath, const core::string& cloudProjectId);
} // namespace KestuEngine::CloudWebService
