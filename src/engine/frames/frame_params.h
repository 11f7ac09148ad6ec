#pragma once

// The parameters of the five frame families and of the background, as the frame panel's tabs
// and the background dialog hold them. Fields are named for what they mean; the table beside
// each struct binds every field to its command-line key, range, caption and the object name of
// the control that holds it. A field's default is its initial value here, and only here.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/document/frame_kind.h"
#include "engine/image/color.h"
#include "engine/params/param_spec.h"

namespace obramka {

inline constexpr WinColor kDefaultContourColour = 0x00E35400;  // red 0, green 84, blue 227
inline constexpr WinColor kWinWhite = 0x00FFFFFF;

// Tab "Классика".
struct ClassicFrameParams {
  int frame_width_percent = 10;  // frame thickness, % of the image width
  int gap_percent = 0;           // distance between frame and image, % of the image width
  bool contour = false;          // a contour around the image (drawn only with a distance)
  int contour_width_fifths = 3;  // contour thickness, fifths of a % of the image width
  int contour_gap_fifths = 5;    // contour distance from the image, fifths of a % too
  WinColor contour_colour = kDefaultContourColour;
  friend bool operator==(const ClassicFrameParams&, const ClassicFrameParams&) = default;
};

// Tab "Овальные".
struct OvalFrameParams {
  int ring_percent = 10;  // ring thickness; the ring is half this % of the longer side
  int fill_kind = 0;      // how the ring is filled: 0 "Натуральная", 1 "Гладкая"
  WinColor background_colour = kWinWhite;  // around the ring
  friend bool operator==(const OvalFrameParams&, const OvalFrameParams&) = default;
};

// Tab "Маски".
struct MaskFrameParams {
  int opacity_percent = 100;  // opacity of the background over the photo, %
  int mask_effect = 0;        // effect applied to the mask, 0 none .. 7 wave
  bool contour = false;       // inner contour along the opening
  int contour_width = 10;     // contour width in pixels of the mask picture
  WinColor contour_colour = kDefaultContourColour;
  friend bool operator==(const MaskFrameParams&, const MaskFrameParams&) = default;
};

// Tab "Границы".
struct BorderParams {
  int side_margin_percent = 10;  // left and right margin, % of the image width
  int top_margin_percent = 10;   // top and bottom margin, % of the image width too
  int relief = 0;                // relief: 0 off, 1 thin, 2 medium, 3 massive
  bool inner_contour = false;    // contour band next to the image
  bool outer_contour = false;    // contour band along the outer edge
  int contour_percent = 10;      // contour thickness, % of the side margin
  WinColor contour_colour = kDefaultContourColour;
  // The hidden shape list; only 0 "Прямоугольная" is drawn, and only a loaded preset can set
  // another value (the inner contour is then skipped). No control, no command-line key.
  int shape = 0;
  friend bool operator==(const BorderParams&, const BorderParams&) = default;
};

// Tab "Сложные".
struct ComplexFrameParams {
  int shape = 0;                   // 0 hexagon, 1 octagon, 2 rounded rectangle
  int band_percent = 10;           // band thickness, %
  int margin_percent = 10;         // margin between the image border and the band
  bool colour_from_frame = false;  // background colour taken from the frame picture
  friend bool operator==(const ComplexFrameParams&, const ComplexFrameParams&) = default;
};

// The background dialog "Настройка фона".
struct BackgroundSettings {
  enum Kind { kSolid = 0, kGradient = 1, kTexture = 2 };
  int kind = kSolid;  // the checked radio button: SK, GK or TK
  WinColor solid_colour = kWinWhite;
  int gradient_direction = 0;  // 0 top to bottom, 1 left to right
  WinColor gradient_from = kWinWhite;
  WinColor gradient_to = kWinWhite;
  std::string texture_name = "TeName";  // texture file; the initial text names no file
  friend bool operator==(const BackgroundSettings&, const BackgroundSettings&) = default;
};

// Object names of the three radio buttons of BackgroundSettings::kind, in its order.
inline constexpr const char* kBackgroundKindRadios[] = {"SK", "GK", "TK"};

// Everything the frame panel holds between commands: each tab's controls, the background
// dialog and the chosen catalog pictures.
struct FramePanelState {
  ClassicFrameParams classic;
  OvalFrameParams oval;
  MaskFrameParams mask;
  BorderParams border;
  ComplexFrameParams complex;
  BackgroundSettings background;
  std::string selected_frame_file;  // SelectedFrameFile: full path of the chosen frame picture
  std::string selected_mask_file;   // SelectedMaskFile: full path of the chosen mask picture
  friend bool operator==(const FramePanelState&, const FramePanelState&) = default;
};

const std::vector<FieldSpec<ClassicFrameParams>>& ClassicFrameSpecs();
const std::vector<FieldSpec<OvalFrameParams>>& OvalFrameSpecs();
const std::vector<FieldSpec<MaskFrameParams>>& MaskFrameSpecs();
const std::vector<FieldSpec<BorderParams>>& BorderSpecs();
const std::vector<FieldSpec<ComplexFrameParams>>& ComplexFrameSpecs();
const std::vector<FieldSpec<BackgroundSettings>>& BackgroundSpecs();
// The chosen catalog pictures: "tile" (SelectedFrameFile) and "mask" (SelectedMaskFile).
const std::vector<FieldSpec<FramePanelState>>& CatalogChoiceSpecs();

}  // namespace obramka
