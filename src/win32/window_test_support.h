// What the tests of the window program share: the programs they start, the
// files they read and the classes of the windows they look for.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace colvane {

// The program the variable names, or the one built beside the tests.
inline std::filesystem::path ProgramPath(const char* variable, const char* built) {
  const char* chosen = std::getenv(variable);
  return std::filesystem::absolute(chosen && *chosen ? chosen : built);
}

inline std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the program with the arguments, as they are on its command line, and
// waits for it; its exit status, 0xFFFFFFFF when it did not start or end.
inline DWORD RunAndWait(const std::filesystem::path& program, const std::wstring& arguments) {
  std::wstring command = L"\"" + program.wstring() + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return 0xFFFFFFFF;
  }
  if (WaitForSingleObject(process.hProcess, 120000) == WAIT_TIMEOUT) {
    TerminateProcess(process.hProcess, 0xFFFFFFFF);
  }
  DWORD status = 0xFFFFFFFF;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return status;
}

// A copy of the project's examples/ in the folder `to`.
inline void CopyExamples(const std::filesystem::path& to) {
  std::filesystem::copy(COLVANE_EXAMPLES_DIR, to, std::filesystem::copy_options::recursive);
}

}  // namespace colvane
