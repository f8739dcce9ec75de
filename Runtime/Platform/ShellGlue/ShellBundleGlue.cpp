#include "Runtime/Platform/ShellGlue/ShellBundleGlue.h"

namespace
{
// Constant-initialised, so the shell may install its entries from a static
// initialiser of its own.
ShellBundleFunctions s_Functions = {nullptr, nullptr};
} // namespace

void SetShellBundleFunctions(const ShellBundleFunctions& functions) { s_Functions = functions; }

NSBundle* GetMainBundleAlias() { return s_Functions.mainBundle != nullptr ? &s_Functions.mainBundle() : nullptr; }

std::unique_ptr<PropertyList> ReadEmbeddedProvisioningProfileAlias()
{
    return s_Functions.embeddedProvisioningProfile != nullptr ? s_Functions.embeddedProvisioningProfile() : nullptr;
}
