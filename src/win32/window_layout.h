// The window's controls: their identifiers, texts and places in twips, the
// Tab order, and the arithmetic that turns twips into pixels at a given DPI.
#pragma once

#include <array>
#include <cstddef>

namespace colvane {

inline constexpr int kTwipsPerInch = 1440;

// The restored window's client area, in twips.
inline constexpr int kClientWidthTwips = 10890;
inline constexpr int kClientHeightTwips = 7230;

enum class ControlKind { Label, FolderBox, ResultsBox, Button, CheckBox };

// Control identifiers start above IDOK and IDCANCEL, which a window that is
// not a dialog must never receive from its own controls.
enum ControlId : int {
  kFolderLabel = 100,
  kFolderBox,
  kSubfoldersCheck,
  kLibrariesCheck,
  kExtractionHeading,
  kColumnBlocksBox,
  kFromFileHeading,
  kFileLinesBox,
  kStartButton,
  kCopyFailedCheck,
  kDetailsCheck,
  kCloseButton,
  kBrowseButton,
  kNoteLabel,
  kFileCountLabel,
  kCompleteLabel,
  kSecondsLabel,
  kSecondsCaption,
  kWarningLine,
};

struct TwipsRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct PixelRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  bool operator==(const PixelRect&) const = default;
};

struct ControlLayout {
  ControlId id;
  ControlKind kind;
  const wchar_t* text;
  TwipsRect place;
};

// In the order the controls are made: each label just before the control it
// names, which is how screen readers find a control's name.
inline constexpr std::array<ControlLayout, 19> kControls = {{
    {kFolderLabel, ControlKind::Label, L"Folder where  .srd files exist", {240, 360, 1335, 375}},
    {kFolderBox, ControlKind::FolderBox, L"", {1680, 360, 5775, 285}},
    {kSubfoldersCheck, ControlKind::CheckBox, L"Include subfolders", {6120, 720, 2055, 285}},
    {kLibrariesCheck, ControlKind::CheckBox, L"Read .pbl libraries", {8280, 720, 2055, 285}},
    {kExtractionHeading, ControlKind::Label, L"Extraction:", {5760, 1080, 1695, 255}},
    {kColumnBlocksBox, ControlKind::ResultsBox, L"", {5640, 1328, 5280, 4575}},
    {kFromFileHeading, ControlKind::Label, L"From File,  retrieve = ", {360, 1080, 2175, 255}},
    {kFileLinesBox, ControlKind::ResultsBox, L"", {240, 1328, 5280, 4575}},
    {kStartButton, ControlKind::Button, L"Start", {8280, 360, 1935, 375}},
    {kCopyFailedCheck,
     ControlKind::CheckBox,
     L"Copy failed files to a different folder",
     {240, 6120, 3375, 375}},
    {kDetailsCheck,
     ControlKind::CheckBox,
     L"Also write column details (ex_cols.csv)",
     {240, 6600, 3375, 375}},
    {kCloseButton, ControlKind::Button, L"Close", {8520, 6360, 1815, 375}},
    {kBrowseButton, ControlKind::Button, L"...", {7515, 360, 675, 285}},
    {kNoteLabel, ControlKind::Label, L"", {2760, 720, 3255, 255}},
    {kFileCountLabel, ControlKind::Label, L"0", {4680, 6360, 615, 255}},
    {kCompleteLabel, ControlKind::Label, L"Complete", {5520, 6360, 855, 255}},
    {kSecondsLabel, ControlKind::Label, L"0", {4680, 6840, 735, 255}},
    {kSecondsCaption, ControlKind::Label, L"Seconds Elapsed", {5520, 6840, 1335, 255}},
    {kWarningLine, ControlKind::Label, L"", {6960, 6840, 3810, 255}},
}};

inline constexpr std::array<ControlId, 10> kTabOrder = {
    kFolderBox,   kSubfoldersCheck, kLibrariesCheck, kColumnBlocksBox, kFileLinesBox,
    kStartButton, kCopyFailedCheck, kDetailsCheck,   kCloseButton,     kBrowseButton,
};

// Where the control sits in kControls; kControls.size() for an unknown identifier.
std::size_t ControlIndex(int id);

// Rounded to the nearest pixel, halves up: some places (1,328 twips) fall between pixels.
int TwipsToPixels(int twips, int dpi);
PixelRect ToPixels(TwipsRect place, int dpi);

// A label wraps its text when its box holds more than a line and a half;
// a shorter one shows a single line.
bool WrapsText(int box_height, int line_height);

// The box grown to the right and down as far as the text needs, never shrunk.
PixelRect FitToText(PixelRect box, int text_width, int text_height);

// The control that Tab (or Shift+Tab) moves to from `from`; from a control
// outside the Tab order, the first (or last) one.
ControlId NextInTabOrder(int from, bool backwards);

}  // namespace colvane
