// colvane.exe: the window program on Windows. wWinMain owns the disk for the
// whole life of the program; the window borrows it.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include "platform/disk_file_services.h"
#include "win32/main_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  // The folder chooser is a COM object of the shell, which wants a single-threaded apartment.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);

  int status = 1;
  {
    colvane::DiskFileServices files;
    colvane::MainWindow window(instance, files);
    if (window.Create()) {
      window.Load();
      status = window.RunMessageLoop();
    } else {
      MessageBoxW(nullptr, L"The window could not be made.", colvane::kApplicationTitle,
                  MB_OK | MB_ICONSTOP);
    }
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return status;
}
