#pragma once

// How the crop dialog's selection changes under the user's hands: dragged by a handle or as a
// whole, drawn anew, moved by the arrow keys, or typed as numbers. Free, or keeping a
// proportion (a print format's). The selection is in picture pixels and always stays inside
// the picture, at least a pixel each way.

#include <optional>
#include <vector>

#include "engine/adjust/print_size.h"
#include "engine/image/layer.h"
#include "engine/params/param_spec.h"

namespace obramka {

// The width : height the selection keeps; none while it is free.
using CropRatio = std::optional<double>;

// The controls above the crop dialog's picture: the proportion list (`CropProportion`:
// "Свободно", then PrintFormats() in order) and the portrait/landscape switch
// (`CropOrientation`, "Книжная" or "Альбомная").
struct CropControls {
  int proportion = 0;   // 0: free; i: PrintFormats()[i - 1]
  int orientation = 0;  // PrintOrientation::kPortrait or kLandscape
  friend bool operator==(const CropControls&, const CropControls&) = default;
};
const std::vector<FieldSpec<CropControls>>& CropControlSpecs();
// The orientation the switch shows when the dialog opens on a width x height picture: the
// picture's own (a square one portrait).
int CropOrientationFor(int width, int height);
// The ratio the controls ask for; none for "Свободно".
CropRatio RatioOfControls(const CropControls& controls);

// The ratio of a format in an orientation (kAuto as the picture's own shape decides).
double RatioOf(const PrintFormat& format, PrintOrientation orientation, int picture_width,
               int picture_height);

// The selection the dialog starts with: free, a seventeenth left off all round (FirstCropRect);
// with a proportion, the largest rectangle of it centred on the picture (LargestCentredRect).
FloatRect FirstSelection(int picture_width, int picture_height, const CropRatio& ratio);

// The edges a drag moves: all four move the whole selection.
enum CropEdges { kCropLeft = 1, kCropTop = 2, kCropRight = 4, kCropBottom = 8, kCropAll = 15 };

// The selection `from` with its edges dragged by (dx, dy) picture pixels. A moved selection
// stays whole inside the picture. A free edge stops at the picture's border and a pixel short
// of the opposite edge. With a ratio, a corner's drag keeps the opposite corner and takes the
// larger of the two sizes the pointer asks for; a side's drag keeps the opposite side and the
// middle of the other two (moved only as far as the picture needs); the size stops where the
// picture ends.
FloatRect DragSelection(const FloatRect& from, int edges, float dx, float dy, int picture_width,
                        int picture_height, const CropRatio& ratio);

// A selection drawn from `anchor` to `to` (the pointer held inside the picture), the corner at
// `anchor` kept; with a ratio, the larger size the pointer asks for that fits. Nothing while it
// is less than a pixel either way.
std::optional<FloatRect> DrawSelection(float anchor_x, float anchor_y, float to_x, float to_y,
                                       int picture_width, int picture_height,
                                       const CropRatio& ratio);

// Moved by whole pixels (the arrow keys), stopping at the picture's border.
FloatRect MoveSelection(const FloatRect& from, int dx, int dy, int picture_width,
                        int picture_height);

// The numbers under the picture: left, top, width and height in whole pixels.
struct TypedRect {
  int left = 0;
  int top = 0;
  int width = 1;
  int height = 1;
  friend bool operator==(const TypedRect&, const TypedRect&) = default;
};
enum class TypedField { kLeft, kTop, kWidth, kHeight };
// The four number fields under the picture: `CropLeft`, `CropTop`, `CropWidth`, `CropHeight`.
const std::vector<FieldSpec<TypedRect>>& TypedRectSpecs();
// The numbers a selection shows: the part of the picture OK cuts (ComputeCrop) and its size.
TypedRect TypedOf(const FloatRect& selection, int picture_width, int picture_height);
// The selection after `field` was typed: the size held to the picture (with a ratio the other
// side follows, rnd), then the corner moved as far as needed to keep it inside.
FloatRect TypedSelection(const TypedRect& typed, TypedField field, int picture_width,
                         int picture_height, const CropRatio& ratio);

}  // namespace obramka
