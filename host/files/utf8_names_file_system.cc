// Names between code page 437 and UTF-8, one character at a time through the code page's glyph
// table. Letter case is DosFiles' business (a to z only); this file matches nothing.
#include "host/files/utf8_names_file_system.h"

#include <algorithm>

#include "platform/code_page_437.h"

namespace qm {

namespace {

// The next character of UTF-8 text, advancing at; nothing for a malformed, overlong or
// surrogate sequence.
std::optional<char32_t> NextUtf8(std::string_view text, size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) return lead;
  int length = 0;
  char32_t c = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 1;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 2;
    c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 3;
    c = lead & 0x07;
  } else {
    return std::nullopt;
  }
  for (int i = 0; i < length; ++i) {
    if (at >= text.size()) return std::nullopt;
    const auto next = static_cast<unsigned char>(text[at++]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (c < kLeast[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  return c;
}

}  // namespace

std::optional<std::string> Utf8NameToCp437(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  size_t at = 0;
  while (at < name.size()) {
    const std::optional<char32_t> c = NextUtf8(name, at);
    if (!c) return std::nullopt;
    // The glyphs of the control codes (a smiley, an arrow) stand for no character of a DOS name.
    const std::optional<uint8_t> code = UnicodeToCp437(*c);
    if (!code || *code < 32) return std::nullopt;
    out.push_back(static_cast<char>(*code));
  }
  return out;
}

void Utf8NamesFileSystem::AddRoot(std::string hostDirectory) {
  while (!hostDirectory.empty() && hostDirectory.back() == '/') hostDirectory.pop_back();
  if (hostDirectory.empty()) return;  // "/": every name below it is converted
  roots_.push_back(std::move(hostDirectory));
  // Longest first, so a root inside another root keeps all of itself.
  std::sort(roots_.begin(), roots_.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

const std::string& Utf8NamesFileSystem::HostPath(const std::string& path) {
  size_t kept = 0;
  for (const std::string& root : roots_) {
    if (path.compare(0, root.size(), root) == 0 &&
        (path.size() == root.size() || path[root.size()] == '/')) {
      kept = root.size();
      break;
    }
  }
  hostPath_.assign(path, 0, kept);
  for (size_t at = kept; at < path.size(); ++at) {
    AppendUtf8(hostPath_, Cp437ToUnicode(static_cast<uint8_t>(path[at])));
  }
  return hostPath_;
}

std::error_code Utf8NamesFileSystem::IsDirectory(const std::string& path, bool& isDirectory) {
  return hostFiles_.IsDirectory(HostPath(path), isDirectory);
}

std::error_code Utf8NamesFileSystem::ListDirectory(const std::string& path,
                                                   std::vector<DirectoryEntry>& entries) {
  const std::error_code error = hostFiles_.ListDirectory(HostPath(path), entries);
  size_t kept = 0;
  for (DirectoryEntry& entry : entries) {
    std::optional<std::string> name = Utf8NameToCp437(entry.name);
    if (!name) continue;
    entries[kept].name = std::move(*name);
    entries[kept].isDirectory = entry.isDirectory;
    ++kept;
  }
  entries.resize(kept);
  return error;
}

std::error_code Utf8NamesFileSystem::OpenForReading(const std::string& path, Handle& handle) {
  return hostFiles_.OpenForReading(HostPath(path), handle);
}

std::error_code Utf8NamesFileSystem::ReadAt(Handle handle, int64_t offset, void* buffer,
                                            size_t length, size_t& bytesRead) {
  return hostFiles_.ReadAt(handle, offset, buffer, length, bytesRead);
}

std::error_code Utf8NamesFileSystem::CreateForWriting(const std::string& path, Handle& handle) {
  return hostFiles_.CreateForWriting(HostPath(path), handle);
}

std::error_code Utf8NamesFileSystem::Write(Handle handle, const void* data, size_t length) {
  return hostFiles_.Write(handle, data, length);
}

std::error_code Utf8NamesFileSystem::Close(Handle handle) { return hostFiles_.Close(handle); }

void Utf8NamesFileSystem::ProtectFromWriting(const std::string& path) {
  hostFiles_.ProtectFromWriting(HostPath(path));
}

}  // namespace qm
