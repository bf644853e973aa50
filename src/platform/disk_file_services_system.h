// What the disk file services need of the system they run on, each system's
// in its own file (disk_file_services_posix.cpp, disk_file_services_win32.cpp),
// and the helpers the two share. Internal to the platform layer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/disk_file_services.h"

namespace colvane::disk_system {

// Hidden as the system's file manager has it: a dot-name on POSIX, the hidden
// or system attribute on Windows.
bool IsHiddenFolder(const std::filesystem::directory_entry& entry, const Path& name);

// Opens `path` (the current folder when empty) as a WriteFolder, following a link there.
std::unique_ptr<WriteFolder> OpenFolderByPath(const Path& path, UnnamedFiles& unnamed,
                                              FileStatus& status);

// Puts what the stream wrote on the disk.
FileStatus SyncToDisk(std::FILE* file);
// A descriptor of the stream's file that stays open once the stream is
// closed; -1 (errno set) where the system keeps no unnamed files.
int KeepOpen(std::FILE* file);

// Shared by both systems.

// The report file being written to the stream, of the path it is to have. One
// not `named` yet is kept in `unnamed` when it is closed whole, for the rename
// to name (see UnnamedFiles).
std::unique_ptr<ReportFile> MakeReportFile(std::FILE* file, Path path, bool named,
                                           UnnamedFiles& unnamed);
std::string ErrnoText(int error);
// The C library need not set errno for a failed write; "Success" would then
// stand in the user's message.
std::string WriteErrorText(int error);
// A size that no read can take: the run goes on without the file.
FileStatus TooLarge(std::uint64_t size, std::uint64_t largest);
// Whether a file of `size` bytes, just opened, is to be read: within
// `largest`, and with the room for it granted when `room` is asked.
FileStatus AdmitRead(std::uint64_t size, std::uint64_t largest, ReadRoom* room);

template <typename String>
bool EndsWithIgnoringCase(const String& name, std::string_view extension) {
  if (name.size() < extension.size()) return false;
  auto tail = name.end() - static_cast<std::ptrdiff_t>(extension.size());
  for (char wanted : extension) {
    auto have = *tail++;
    auto fold = [](auto c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; };
    if (fold(have) != fold(static_cast<decltype(have)>(wanted))) return false;
  }
  return true;
}

}  // namespace colvane::disk_system
