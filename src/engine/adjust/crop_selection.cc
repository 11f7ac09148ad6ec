/*
 * Works out the crop dialog's selection as it is dragged, drawn, moved or typed, either free or
 * held to a width : height ratio taken from a print format and orientation. The geometry is worked
 * in double and turned into float only at the end, through FloatOf. MoveSelection is DragSelection
 * with all four edges and no ratio. TypedOf reads a selection back through ComputeCrop, so the
 * numbers shown match what OK cuts.
 */
#include "engine/adjust/crop_selection.h"

#include <algorithm>
#include <cmath>

#include "engine/adjust/crop.h"
#include "engine/image/bitmap32.h"
#include "engine/image/numeric.h"

namespace obramka {

namespace {

// Where the two bounds cross (a picture narrower than a pixel's travel), the lower one wins.
double Hold(double v, double lo, double hi) { return std::max(lo, std::min(v, hi)); }

FloatRect FloatOf(double left, double top, double right, double bottom) {
  return FloatRect{static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                   static_cast<float>(bottom)};
}

// The smallest width of a selection of ratio k: a pixel both ways.
double MinWidth(double k) { return std::max(1.0, k); }

}  // namespace

const std::vector<FieldSpec<CropControls>>& CropControlSpecs() {
  using P = CropControls;
  using K = ParamKind;
  // Built once, on first use: index 0 is the free proportion, then each print format in
  // PrintFormats() order, so a proportion value i names PrintFormats()[i - 1].
  static const std::vector<FieldSpec<P>> kTable = [] {
    std::vector<const char*> keys = {"free"};
    std::vector<const char*> items = {kFreeProportion};
    for (const PrintFormat& f : PrintFormats()) {
      keys.push_back(f.key);
      items.push_back(f.name);
    }
    const int last = static_cast<int>(keys.size()) - 1;
    return FieldTable<P>({
        {{"ratio", K::kChoice, 0, last, keys, "Пропорции:", "CropProportion", items},
         &P::proportion},
        {{"orientation",
          K::kChoice,
          0,
          1,
          {"portrait", "landscape"},
          "",
          "CropOrientation",
          {"Книжная", "Альбомная"}},
         &P::orientation},
    });
  }();
  return kTable;
}

int CropOrientationFor(int width, int height) {
  return static_cast<int>(OrientationFor(width, height, PrintOrientation::kAuto));
}

CropRatio RatioOfControls(const CropControls& controls) {
  const auto& formats = PrintFormats();
  // Proportion 0 (free), or any index past the formats, gives no ratio.
  if (controls.proportion < 1 || controls.proportion > static_cast<int>(formats.size())) {
    return std::nullopt;
  }
  const FormatSides sides = SidesOf(formats[controls.proportion - 1],
                                    static_cast<PrintOrientation>(controls.orientation));
  return sides.width / sides.height;
}

const std::vector<FieldSpec<TypedRect>>& TypedRectSpecs() {
  using P = TypedRect;
  using K = ParamKind;
  static const std::vector<FieldSpec<P>> kTable = FieldTable<P>({
      {{"left", K::kInt, 0, kMaxPictureSide, {}, "Слева", "CropLeft"}, &P::left},
      {{"top", K::kInt, 0, kMaxPictureSide, {}, "Сверху", "CropTop"}, &P::top},
      {{"width", K::kInt, 1, kMaxPictureSide, {}, "Ширина", "CropWidth"}, &P::width},
      {{"height", K::kInt, 1, kMaxPictureSide, {}, "Высота", "CropHeight"}, &P::height},
  });
  return kTable;
}

double RatioOf(const PrintFormat& format, PrintOrientation orientation, int picture_width,
               int picture_height) {
  const FormatSides sides =
      SidesOf(format, OrientationFor(picture_width, picture_height, orientation));
  return sides.width / sides.height;
}

FloatRect FirstSelection(int picture_width, int picture_height, const CropRatio& ratio) {
  if (!ratio) return FirstCropRect(picture_width, picture_height);
  const Rect r = LargestCentredRect(picture_width, picture_height, *ratio, 1);
  return FloatOf(r.left, r.top, r.right, r.bottom);
}

FloatRect DragSelection(const FloatRect& from, int edges, float dx, float dy, int picture_width,
                        int picture_height, const CropRatio& ratio) {
  const double pw = picture_width;
  const double ph = picture_height;
  const double bw = static_cast<double>(from.right) - from.left;
  const double bh = static_cast<double>(from.bottom) - from.top;
  // A moved selection keeps its size, and its corner is held so it stays inside. Example: pw =
  // 100, bw = 40, left 50, dx = 30 gives left = Hold(80, 0, 60) = 60.
  if (edges == kCropAll) {
    const double left = Hold(from.left + static_cast<double>(dx), 0.0, pw - bw);
    const double top = Hold(from.top + static_cast<double>(dy), 0.0, ph - bh);
    return FloatOf(left, top, left + bw, top + bh);
  }
  if (!ratio) {
    FloatRect r = from;
    constexpr float kMinSide = 1;
    const auto w = static_cast<float>(picture_width);
    const auto h = static_cast<float>(picture_height);
    const auto hold = [](float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); };
    // Left and top are set before right and bottom, which then hold against the new values.
    if (edges & kCropLeft) r.left = hold(r.left + dx, 0.0f, r.right - kMinSide);
    if (edges & kCropRight) r.right = hold(r.right + dx, r.left + kMinSide, w);
    if (edges & kCropTop) r.top = hold(r.top + dy, 0.0f, r.bottom - kMinSide);
    if (edges & kCropBottom) r.bottom = hold(r.bottom + dy, r.top + kMinSide, h);
    return r;
  }
  const double k = *ratio;
  const bool left = (edges & kCropLeft) != 0;
  const bool top = (edges & kCropTop) != 0;
  const bool across = (edges & (kCropLeft | kCropRight)) != 0;
  const bool down = (edges & (kCropTop | kCropBottom)) != 0;
  // The edges that stay, and the room the picture leaves beyond them.
  const double anchor_x = left ? from.right : from.left;
  const double anchor_y = top ? from.bottom : from.top;
  const double room_w = left ? anchor_x : pw - anchor_x;
  const double room_h = top ? anchor_y : ph - anchor_y;
  // A drag on the left or top edge grows the selection as it moves toward smaller coordinates,
  // hence the subtraction.
  const double asked_w = left ? bw - dx : bw + dx;
  const double asked_h = top ? bh - dy : bh + dy;
  double w = 0;
  // A corner drag takes the larger asked size as a width, at least MinWidth, then cuts it to the
  // room on both axes. Example: k = 2, asked_w 60, asked_h 40 gives max(60, 80, 2) = 80; with
  // room_w 70 and room_h 50 it becomes min(80, 70, 100) = 70, so h = 35.
  if (across && down) {
    w = std::min({std::max({asked_w, asked_h * k, MinWidth(k)}), room_w, room_h * k});
  } else if (across) {
    // Only the width was dragged, and the height is centred again below, so it may use the whole
    // picture height (ph * k).
    w = std::min({std::max(asked_w, MinWidth(k)), room_w, ph * k});
  } else {
    // Likewise, a vertical-only drag may use the whole picture width pw.
    w = std::min({std::max(asked_h * k, MinWidth(k)), pw, room_h * k});
  }
  const double h = w / k;
  double x = left ? anchor_x - w : anchor_x;
  double y = top ? anchor_y - h : anchor_y;
  // An axis that was not dragged keeps the selection's middle, moved only as far as needed to stay
  // inside.
  if (!across) x = Hold((from.left + static_cast<double>(from.right) - w) / 2, 0.0, pw - w);
  if (!down) y = Hold((from.top + static_cast<double>(from.bottom) - h) / 2, 0.0, ph - h);
  return FloatOf(x, y, x + w, y + h);
}

std::optional<FloatRect> DrawSelection(float anchor_x, float anchor_y, float to_x, float to_y,
                                       int picture_width, int picture_height,
                                       const CropRatio& ratio) {
  const double pw = picture_width;
  const double ph = picture_height;
  const double ax = Hold(anchor_x, 0.0, pw);
  const double ay = Hold(anchor_y, 0.0, ph);
  const double tx = Hold(to_x, 0.0, pw);
  const double ty = Hold(to_y, 0.0, ph);
  const bool rightwards = tx >= ax;
  const bool downwards = ty >= ay;
  double w = std::abs(tx - ax);
  double h = std::abs(ty - ay);
  if (ratio) {
    const double k = *ratio;
    const double room_w = rightwards ? pw - ax : ax;
    const double room_h = downwards ? ph - ay : ay;
    // The larger of w and h * k wins, then it is cut to the room on the side the pointer went.
    // Example: k = 1.5, w 30, h 40 gives 60, which fits a room of 90, so h = 40.
    w = std::min({std::max(w, h * k), room_w, room_h * k});
    h = w / k;
  }
  // A pointer moved less than a pixel on either axis, a plain click for instance, draws nothing.
  if (w < 1 || h < 1) return std::nullopt;
  const double x = rightwards ? ax : ax - w;
  const double y = downwards ? ay : ay - h;
  return FloatOf(x, y, x + w, y + h);
}

FloatRect MoveSelection(const FloatRect& from, int dx, int dy, int picture_width,
                        int picture_height) {
  return DragSelection(from, kCropAll, static_cast<float>(dx), static_cast<float>(dy),
                       picture_width, picture_height, std::nullopt);
}

TypedRect TypedOf(const FloatRect& selection, int picture_width, int picture_height) {
  const CropGeometry g = ComputeCrop(selection, picture_width, picture_height);
  // Left and top come from the rounded source corners, and width and height from the rounded
  // result size; the two can differ by a pixel.
  return TypedRect{g.source.left, g.source.top, g.width, g.height};
}

FloatRect TypedSelection(const TypedRect& typed, TypedField field, int picture_width,
                         int picture_height, const CropRatio& ratio) {
  // Both sides are at least 1, so the clamps below keep a valid range even for an empty picture.
  const int pw = std::max(picture_width, 1);
  const int ph = std::max(picture_height, 1);
  int w = std::clamp(typed.width, 1, pw);
  int h = std::clamp(typed.height, 1, ph);
  if (ratio) {
    const long double k = *ratio;
    // The side typed stays unless the other cannot follow it inside the picture.
    if (field == TypedField::kHeight) {
      // Typing the height derives the width from k, and only a clamped width sends the height back
      // through k. Example: k = 2, pw = 100, h = 60 gives wanted 120, then w = 100 and h = 50.
      const int wanted = RoundInt(h * k);
      w = std::clamp(wanted, 1, pw);
      if (w != wanted) h = std::clamp(RoundInt(w / k), 1, ph);
    } else if (field == TypedField::kWidth) {
      const int wanted = RoundInt(w / k);
      h = std::clamp(wanted, 1, ph);
      if (h != wanted) w = std::clamp(RoundInt(h * k), 1, pw);
    }
  }
  // The corner is clamped only after the size is final, so the rectangle fits; typing left or top
  // just moves it.
  const int x = std::clamp(typed.left, 0, pw - w);
  const int y = std::clamp(typed.top, 0, ph - h);
  return FloatOf(x, y, x + w, y + h);
}

}  // namespace obramka
