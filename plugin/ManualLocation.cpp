#include "plugin/ManualLocation.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace ManualLocation {

std::string ModuleFolder()
{
    // Any address inside this library names the file it was loaded from.
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&ModuleFolder), &info) == 0 ||
        info.dli_fname == nullptr)
        return {};
    std::error_code error;
    const std::filesystem::path file = std::filesystem::canonical(info.dli_fname, error);
    return error ? std::string() : file.parent_path().string();
}

std::string FindFor(const std::string& folder)
{
    if (folder.empty())
        return {};
    const std::filesystem::path base(folder);
    // Beside the module or program; in a VST3 bundle the module sits in
    // Contents/x86_64-linux and its resources in Contents/Resources.
    for (const std::filesystem::path& candidate :
         {base / kFileName, base.parent_path() / "Resources" / kFileName}) {
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) {
            const std::filesystem::path absolute = std::filesystem::absolute(candidate, error);
            return error ? std::string() : absolute.string();
        }
    }
    return {};
}

std::string Find()
{
    return FindFor(ModuleFolder());
}

} // namespace ManualLocation
