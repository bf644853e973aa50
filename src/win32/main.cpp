// colvane.exe: the window program on Windows. wWinMain reads the command line
// first, so that --help and --version answer without a window; it owns the
// disk for the whole life of the program, and the window borrows it.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include "platform/disk_file_services.h"
#include "win32/main_window.h"
#include "win32/window_command_line.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  INITCOMMONCONTROLSEX controls{sizeof(controls),
                                ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);

  const colvane::WindowCommandLine command_line =
      colvane::ParseWindowCommandLine(colvane::ProgramArguments());
  switch (command_line.action) {
    case colvane::WindowCommandLine::Action::Answer:
      MessageBoxW(nullptr, command_line.text.c_str(), colvane::kApplicationTitle,
                  MB_OK | MB_ICONINFORMATION);
      return 0;
    case colvane::WindowCommandLine::Action::Refuse:
      MessageBoxW(nullptr, command_line.text.c_str(), colvane::kApplicationTitle,
                  MB_OK | MB_ICONSTOP);
      return colvane::kWindowUsageStatus;
    case colvane::WindowCommandLine::Action::OpenWindow:
      break;
  }

  // The folder chooser is a COM object of the shell, which wants a single-threaded apartment.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  int status = 1;
  {
    colvane::DiskFileServices files;
    colvane::MainWindow window(instance, files);
    if (window.Create()) {
      window.Load(command_line.folder);
      status = window.RunMessageLoop();
    } else {
      MessageBoxW(nullptr, L"The window could not be made.", colvane::kApplicationTitle,
                  MB_OK | MB_ICONSTOP);
    }
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return status;
}
