#pragma once

// The parameters of the five frame families and of the background, as the frame panel's tabs
// and the background dialog hold them. Fields are named after the controls that hold them; the
// table beside each struct declares every field once (command-line key, range, default,
// caption, widget name), and the struct's own initial values are those defaults.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/image/color.h"
#include "engine/params/param_spec.h"

namespace obramka {

// The tabs of the frame panel, in their order.
enum class FrameKind { kClassic = 0, kOval = 1, kMask = 2, kBorder = 3, kComplex = 4 };

inline constexpr WinColor kDefaultContourColour = 0x00E35400;  // red 0, green 84, blue 227
inline constexpr WinColor kWinWhite = 0x00FFFFFF;

// Tab "Классика".
struct ClassicFrameParams {
  int frame_width = 10;  // FrameWidth: frame thickness, % of the image width
  int dal = 0;           // Dal: distance between frame and image, % of the image width
  bool vk = false;       // VK: draw a contour around the image (only with a distance)
  int con_width = 3;     // ConWidth: contour thickness, 1/5 % of the image width
  int cont_ud = 5;       // ContUd: contour distance from the image, 1/5 % of the image width
  WinColor ud_cont = kDefaultContourColour;  // UdCont: contour colour
  friend bool operator==(const ClassicFrameParams&, const ClassicFrameParams&) = default;
};

// Tab "Овальные".
struct OvalFrameParams {
  int ov_dal = 10;              // OvDal: ring thickness; the ring is half this % of the longer side
  int rfm = 0;                  // RFM: fill type, 0 "Натуральная", 1 "Гладкая"
  WinColor ov_col = kWinWhite;  // OvCol: background colour around the ring
  friend bool operator==(const OvalFrameParams&, const OvalFrameParams&) = default;
};

// Tab "Маски".
struct MaskFrameParams {
  int opina = 100;     // Opina: opacity of the background over the photo, %
  int mefects = 0;     // MEFECTS: effect applied to the mask, 0 none .. 7 wave
  bool mcont = false;  // MCont: inner contour along the opening
  int mcc = 10;        // MCC: contour width in pixels of the mask picture
  WinColor panel12 = kDefaultContourColour;  // Panel12: contour colour
  friend bool operator==(const MaskFrameParams&, const MaskFrameParams&) = default;
};

// Tab "Границы".
struct BorderParams {
  int up_down1 = 10;     // UpDown1: left and right margin, % of the image width
  int up_down4 = 10;     // UpDown4: top and bottom margin, % of the image width too
  int cho_rel = 0;       // ChoRel: relief, 0 off, 1 thin, 2 medium, 3 massive
  bool c_inner = false;  // CInner: contour band next to the image
  bool c_out = false;    // COut: contour band along the outer edge
  int up_down2 = 10;     // UpDown2: contour thickness, % of the side margin
  WinColor br_color = kDefaultContourColour;  // BrColor: contour colour
  // BShape: the hidden shape list; only 0 "Прямоугольная" is drawn, and only a loaded preset
  // can set another value (the inner contour is then skipped). No control, no command-line key.
  int b_shape = 0;
  friend bool operator==(const BorderParams&, const BorderParams&) = default;
};

// Tab "Сложные".
struct ComplexFrameParams {
  int pr_form = 0;      // PrForm: shape, 0 hexagon, 1 octagon, 2 rounded rectangle
  int d_pro = 10;       // DPro: band thickness, %
  int w_pole = 10;      // WPole: margin between the image border and the band
  bool podbor = false;  // Podbor: background colour taken from the frame picture
  friend bool operator==(const ComplexFrameParams&, const ComplexFrameParams&) = default;
};

// The background dialog "Настройка фона".
struct BackgroundSettings {
  enum Kind { kSolid = 0, kGradient = 1, kTexture = 2 };
  int kind = kSolid;               // the checked radio button: SK, GK or TK
  WinColor s_color = kWinWhite;    // SColor: the solid colour
  int grad_type = 0;               // GradType: 0 top to bottom, 1 left to right
  WinColor gc1 = kWinWhite;        // GC1: gradient start colour
  WinColor gc2 = kWinWhite;        // GC2: gradient end colour
  std::string te_name = "TeName";  // TeName: texture file; the initial text names no file
  friend bool operator==(const BackgroundSettings&, const BackgroundSettings&) = default;
};

// Object names of the three radio buttons of BackgroundSettings::kind, in its order.
inline constexpr const char* kBackgroundKindRadios[] = {"SK", "GK", "TK"};

// Everything the frame panel holds between commands: each tab's controls, the background
// dialog, the chosen catalog pictures, and the view's "Уместить в окне" that renderers read.
struct FramePanelState {
  ClassicFrameParams classic;
  OvalFrameParams oval;
  MaskFrameParams mask;
  BorderParams border;
  ComplexFrameParams complex;
  BackgroundSettings background;
  std::string selected_frame_file;  // SelectedFrameFile: full path of the chosen frame picture
  std::string selected_mask_file;   // SelectedMaskFile: full path of the chosen mask picture
  bool fit_to_window = true;        // Fitos: "Уместить в окне", ticked at start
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
