#include "platform/host_support/output_place.h"

#include <sys/stat.h>

namespace platform {
namespace {

std::optional<OutputPlace> Identity(const std::string& path, std::string name) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return OutputPlace{status.st_dev, status.st_ino, std::move(name)};
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::optional<OutputPlace> PlaceOf(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // A plain file is replaced under its name, so the name is the place; what
  // is written in place (or holds frames) is the place itself.
  struct stat status {};
  if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) return Identity(path, "");
  return Identity(FolderOf(path), path.substr(path.rfind('/') + 1));
}

std::optional<OutputPlace> FolderPlaceOf(const std::string& path) { return Identity(FolderOf(path), ""); }

}  // namespace platform
