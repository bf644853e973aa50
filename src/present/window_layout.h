// The window's controls as both windows draw them: identifiers, captions,
// design places in twips, the edge each one keeps to, the Tab order, and the
// layout that gives a larger window's room to the boxes.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace colvane {

inline constexpr int kTwipsPerInch = 1440;

// The restored window's client area at the design size, in twips.
inline constexpr int kDesignClientWidthTwips = 10890;
inline constexpr int kDesignClientHeightTwips = 7230;
// Kept free right of and below the controls where they reach further than the
// design's client area (the right box ends at 10,920 twips; the margin right
// of it is the 240 left of the controls).
inline constexpr int kRightMarginTwips = 240;
inline constexpr int kBottomMarginTwips = 120;

enum class WindowControlKind {
  Label,
  FolderBox,
  ResultsBox,
  Button,
  CheckBox,
  Tabs,       // the pages beside the left box: "Extraction" and "Columns"
  FilterBox,  // the grid's filter, on the "Columns" page
  Grid,       // the column details, on the "Columns" page
};

// How a control follows a window larger than its minimum, on one axis.
enum class Follow {
  Stay,        // keeps its distance from the near edge (left or top)
  FarEdge,     // keeps its distance from the far edge (right or bottom)
  Grow,        // keeps both distances: takes all the extra room
  FirstHalf,   // the left of two boxes side by side: the first half of the extra
  SecondHalf,  // the right one: moves by the first half, grows by the rest
};

// Control identifiers start above IDOK and IDCANCEL, which a Win32 window that
// is not a dialog must never receive from its own controls.
enum WindowControlId : int {
  kFolderLabel = 100,
  kFolderBox,
  kSubfoldersCheck,
  kLibrariesCheck,
  kResultTabs,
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
  kFilterBox,
  kColumnCountLine,
  kSaveCsvButton,
  kColumnsGrid,
  kUsesCheck,
};

// A place or a size in any one unit: twips, or pixels at some scale.
struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  int Right() const { return left + width; }
  int Bottom() const { return top + height; }
  bool operator==(const Rect&) const = default;
};

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

struct WindowControl {
  WindowControlId id;
  WindowControlKind kind;
  std::string_view text;  // the caption, UTF-8; empty for a box
  Rect place;             // the design place, in twips
  Follow across;
  Follow down;
};

// The captions of the pages of kResultTabs, in their order.
inline constexpr std::string_view kExtractionTab = "Extraction";
inline constexpr std::string_view kColumnsTab = "Columns";

// In the order the controls are made: each label just before the control it
// names, which is how screen readers find a control's name. The controls of
// the "Columns" page come last; their places are ColumnsPagePlaces'.
// The right box is the first page of kResultTabs, whose tab takes the place
// of the heading "Extraction:" that stood above the box.
inline constexpr std::array<WindowControl, 23> kWindowControls = {{
    {kFolderLabel,
     WindowControlKind::Label,
     "Folder where  .srd files exist",
     {240, 360, 1335, 375},
     Follow::Stay,
     Follow::Stay},
    {kFolderBox,
     WindowControlKind::FolderBox,
     "",
     {1680, 360, 5775, 285},
     Follow::Grow,
     Follow::Stay},
    {kSubfoldersCheck,
     WindowControlKind::CheckBox,
     "Include subfolders",
     {6120, 720, 2055, 285},
     Follow::FarEdge,
     Follow::Stay},
    {kLibrariesCheck,
     WindowControlKind::CheckBox,
     "Read .pbl libraries",
     {8280, 720, 2055, 285},
     Follow::FarEdge,
     Follow::Stay},
    {kResultTabs,
     WindowControlKind::Tabs,
     "",
     {5640, 1080, 5280, 4823},
     Follow::SecondHalf,
     Follow::Grow},
    {kColumnBlocksBox,
     WindowControlKind::ResultsBox,
     "",
     {5640, 1328, 5280, 4575},
     Follow::SecondHalf,
     Follow::Grow},
    {kFromFileHeading,
     WindowControlKind::Label,
     "From File,  retrieve = ",
     {360, 1080, 2175, 255},
     Follow::Stay,
     Follow::Stay},
    {kFileLinesBox,
     WindowControlKind::ResultsBox,
     "",
     {240, 1328, 5280, 4575},
     Follow::FirstHalf,
     Follow::Grow},
    {kStartButton,
     WindowControlKind::Button,
     "Start",
     {8280, 360, 1935, 375},
     Follow::FarEdge,
     Follow::Stay},
    {kCopyFailedCheck,
     WindowControlKind::CheckBox,
     "Copy failed files to a different folder",
     {240, 6120, 3375, 375},
     Follow::Stay,
     Follow::FarEdge},
    {kDetailsCheck,
     WindowControlKind::CheckBox,
     "Also write column details (ex_cols.csv)",
     {240, 6600, 3375, 375},
     Follow::Stay,
     Follow::FarEdge},
    // Below the details option, as wide as the room left of the counters.
    {kUsesCheck,
     WindowControlKind::CheckBox,
     "List which objects use each DataWindow (ex_uses.csv)",
     {240, 7080, 4335, 375},
     Follow::Stay,
     Follow::FarEdge},
    {kCloseButton,
     WindowControlKind::Button,
     "Close",
     {8520, 6360, 1815, 375},
     Follow::FarEdge,
     Follow::FarEdge},
    {kBrowseButton,
     WindowControlKind::Button,
     "...",
     {7515, 360, 675, 285},
     Follow::FarEdge,
     Follow::Stay},
    {kNoteLabel, WindowControlKind::Label, "", {2760, 720, 3255, 255}, Follow::Stay, Follow::Stay},
    {kFileCountLabel,
     WindowControlKind::Label,
     "0",
     {4680, 6360, 615, 255},
     Follow::Stay,
     Follow::FarEdge},
    {kCompleteLabel,
     WindowControlKind::Label,
     "Complete",
     {5520, 6360, 855, 255},
     Follow::Stay,
     Follow::FarEdge},
    {kSecondsLabel,
     WindowControlKind::Label,
     "0",
     {4680, 6840, 735, 255},
     Follow::Stay,
     Follow::FarEdge},
    {kSecondsCaption,
     WindowControlKind::Label,
     "Seconds Elapsed",
     {5520, 6840, 1335, 255},
     Follow::Stay,
     Follow::FarEdge},
    {kWarningLine,
     WindowControlKind::Label,
     "",
     {6960, 6840, 3810, 255},
     Follow::Grow,
     Follow::FarEdge},
    {kFilterBox, WindowControlKind::FilterBox, "", {}, Follow::Stay, Follow::Stay},
    {kColumnCountLine, WindowControlKind::Label, "", {}, Follow::Stay, Follow::Stay},
    {kSaveCsvButton,
     WindowControlKind::Button,
     "Save as CSV\u2026",
     {},
     Follow::Stay,
     Follow::Stay},
}};

// The grid is made on the "Columns" page, after the controls above it.
inline constexpr WindowControl kGridControl = {
    kColumnsGrid, WindowControlKind::Grid, "", {}, Follow::Stay, Follow::Stay};

// The controls of the design first, in the order Tab has always taken them;
// the pages and the grid's controls after them.
inline constexpr std::array<WindowControlId, 15> kWindowTabOrder = {
    kFolderBox,    kSubfoldersCheck, kLibrariesCheck, kColumnBlocksBox, kFileLinesBox,
    kStartButton,  kCopyFailedCheck, kDetailsCheck,   kUsesCheck,       kCloseButton,
    kBrowseButton, kResultTabs,      kFilterBox,      kColumnsGrid,     kSaveCsvButton,
};

// Where the control sits in kWindowControls; kWindowControls.size() for an unknown identifier.
std::size_t WindowControlIndex(int id);
const WindowControl& WindowControlOf(WindowControlId id);

// Rounded to the nearest pixel, halves up: some places (1,328 twips) fall
// between pixels. Qt's logical pixels are pixels at 96 DPI.
int PixelsFromTwips(int twips, int dpi);
// Width and height from the edges, so that neighbours that touch in twips
// touch in pixels too.
Rect PixelsOf(Rect twips, int dpi);

// The control that Tab (or Shift+Tab) moves to from `from`; from a control
// outside the Tab order, the first (or last) one.
WindowControlId NextInWindowTabOrder(int from, bool backwards);

// The smallest client area that holds `extent` (the union of every control's
// place at the window's smallest) with the margins, and never less than the
// design's: at that size nothing is hidden or cut. All in one unit.
Size MinimumClient(Rect extent, Size design, Size margins);

// Where `control` stands in a client area `extra` larger than the minimum,
// from its place at the minimum. Negative extra counts as none: a window is
// never laid out smaller than its minimum.
Rect FollowedPlace(const WindowControl& control, Rect at_minimum, Size extra);

// The note line at the bottom right: from one character's space right of the
// caption before it to the right margin, on its own row.
Rect NoteLinePlace(Rect note, Rect caption_before, int char_width, int right_edge);

// The controls of the "Columns" page, inside the page's area: a row of the
// filter box (taking the width left), the count of rows and "Save as CSV…",
// and the grid below it filling the rest.
struct ColumnsPagePlaces {
  Rect filter;
  Rect count;
  Rect save;
  Rect grid;
};
ColumnsPagePlaces LayOutColumnsPage(Rect page, Size filter_box, Size count_line, Size save_button,
                                    int gap);

}  // namespace colvane
