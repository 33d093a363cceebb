// A FAT-family volume as FUSE shows it, stood in by a real directory: names under the volume's
// root are found in any letter case (as name_folding.h compares names), while the listings keep
// the names as stored; every spelling of a path is a file of its own to stat, with an inode
// number of its own; and DropCaches() gives every path a new inode number, as the kernel
// dropping its caches does.
// Files opened through it keep the spelling they were opened by, as /proc/self/fd tells it.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/files/file_lookup.h"
#include "host/files/name_folding.h"

namespace qm::testing {

class FoldingVolume final : public FileLookup {
 public:
  explicit FoldingVolume(std::filesystem::path root) : root_(std::move(root)) {}

  void DropCaches() {
    inodes_.clear();
    ++generation_;
  }
  // Opens the file that path reaches, which keeps that spelling, as a shell's redirection does.
  int Open(const std::string& path, int flags) {
    const int descriptor = ::open(OnDisk(path).c_str(), flags | O_CLOEXEC, 0666);
    if (descriptor >= 0) opened_[descriptor] = path;
    return descriptor;
  }
  void Close(int descriptor) {
    opened_.erase(descriptor);
    ::close(descriptor);
  }

  bool Stat(const std::string& path, struct stat& status) override {
    return ::stat(OnDisk(path).c_str(), &status) == 0 && Spelt(path, status);
  }
  bool LinkStat(const std::string& path, struct stat& status) override {
    return ::lstat(OnDisk(path).c_str(), &status) == 0 && Spelt(path, status);
  }
  bool DescriptorStat(int descriptor, struct stat& status) override {
    if (::fstat(descriptor, &status) != 0) return false;
    const auto opened = opened_.find(descriptor);
    return opened == opened_.end() || Spelt(opened->second, status);
  }
  bool ReadLink(const std::string& path, std::string& target) override {
    for (const auto& [descriptor, spelling] : opened_) {
      if (path == "/proc/self/fd/" + std::to_string(descriptor)) {
        target = spelling;
        return true;
      }
    }
    return real_.ReadLink(OnDisk(path), target);
  }
  bool ListNames(const std::string& directory, std::vector<std::string>& names) override {
    return real_.ListNames(OnDisk(directory), names);
  }
  bool ReadStart(const std::string& path, std::string& bytes, size_t most) override {
    return real_.ReadStart(OnDisk(path), bytes, most);
  }

 private:
  bool OnVolume(const std::string& path) const {
    const std::string root = root_.string();
    return path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
           path[root.size()] == '/';
  }
  // The real file a spelling reaches: each component under the root matched without regard
  // to case.
  std::string OnDisk(const std::string& path) const {
    if (!OnVolume(path)) return path;
    std::filesystem::path real = root_;
    for (const auto& part : std::filesystem::path(path.substr(root_.string().size() + 1))) {
      std::filesystem::path next = real / part;
      std::error_code error;
      if (!std::filesystem::exists(std::filesystem::symlink_status(next, error))) {
        for (const auto& entry : std::filesystem::directory_iterator(real, error)) {
          if (SameNameWhenFolded(entry.path().filename().string(), part.string())) {
            next = entry.path();
            break;
          }
        }
      }
      real = next;
    }
    return real.string();
  }
  // Each spelling its own inode number, new after every DropCaches.
  bool Spelt(const std::string& path, struct stat& status) {
    if (!OnVolume(path)) return true;
    auto [place, added] = inodes_.emplace(path, 0);
    if (added) place->second = static_cast<ino_t>(1000000 * generation_ + inodes_.size());
    status.st_ino = place->second;
    return true;
  }

  std::filesystem::path root_;
  PosixFileLookup real_;
  std::map<std::string, ino_t> inodes_;
  std::map<int, std::string> opened_;
  int generation_ = 1;
};

}  // namespace qm::testing
