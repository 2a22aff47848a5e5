#pragma once

#include <string>

// The manual page that ships with the deliverables: the build and scripts/install-plugins.sh
// put it beside the VST 2.4 module and the standalone program, and in the VST3 bundle's
// Contents/Resources. The editor finds it from where its own module was loaded, so it works
// wherever a user installed the plug-in.
namespace ManualLocation {

constexpr const char* kFileName = "GroxWenlo-Manual.html";

// The folder of the shared object or program this code was loaded from; empty when unknown.
std::string ModuleFolder();

// The manual of a module in folder (beside it, else in a VST3 bundle's Resources) as an absolute
// path; empty when neither is a regular file.
std::string FindFor(const std::string& folder);

// FindFor(ModuleFolder()).
std::string Find();

} // namespace ManualLocation
