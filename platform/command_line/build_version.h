// What the build knows of itself, written by the build (build_version.cpp.in).
#pragma once

namespace platform {

extern const char kProjectName[];
extern const char kProjectVersion[];
// The commit the sources were at when built; empty when they were not in git.
extern const char kBuildCommit[];

}  // namespace platform
