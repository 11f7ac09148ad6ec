#pragma once

// Plays the records of an enhanced metafile onto a GDI canvas, one at a time. Records it does
// not know are skipped; a record whose sizes, counts or offsets do not fit the record itself
// throws Error. The player keeps the metafile's object table; the canvas keeps everything else.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/files/metafiles/emf_record.h"
#include "engine/files/metafiles/gdi_canvas.h"

namespace obramka {

class EmfPlayer {
 public:
  explicit EmfPlayer(GdiCanvas& canvas) : canvas_(canvas) {}
  void Play(const EmfRecord& r);

 private:
  struct OtherObject {};  // palettes: they take a slot and draw nothing
  using Object = std::variant<OtherObject, GdiPen, GdiBrush, GdiFont>;

  // emf_player.cc: lines, shapes and regions.
  std::vector<GdiPoint> Points(const EmfRecord& r, std::size_t at, std::uint32_t count,
                               bool sixteen) const;
  void Poly(const EmfRecord& r, bool sixteen);
  void PolyPoly(const EmfRecord& r, bool sixteen);
  void PolyDraw(const EmfRecord& r, bool sixteen);
  // The rectangles of region data (RGNDATA) of `size` bytes at `at`.
  std::vector<GdiRect> Region(const EmfRecord& r, std::size_t at, std::uint32_t size) const;
  void FillRegion(const std::vector<GdiRect>& rects, const GdiBrush& brush);
  void GradientFill(const EmfRecord& r);

  // emf_objects.cc: the object table, bitmaps and text.
  void Store(std::uint32_t index, Object object);
  // A stored object or, with the high bit set, a stock object.
  std::optional<Object> ObjectAt(std::uint32_t index) const;
  void Select(std::uint32_t index);
  void CreatePen(const EmfRecord& r);
  void ExtCreatePen(const EmfRecord& r);
  void CreateBrush(const EmfRecord& r);
  void CreatePatternBrush(const EmfRecord& r);
  void CreateFont(const EmfRecord& r);
  // The bitmap whose BITMAPINFO offset and size, and bits offset and size, are the four words
  // from `at` on; nothing when the record carries none or one that cannot be coloured.
  // *top_down tells how the bitmap counts its rows.
  // A bitmap of more than `max_pixels` is left out too; `scans`, when not 0, is the number of
  // rows the record carries.
  std::optional<Bitmap32> Dib(const EmfRecord& r, std::size_t at, std::uint32_t usage,
                              bool* top_down = nullptr, std::uint32_t scans = 0,
                              std::int64_t max_pixels = kMaxPicturePixels) const;
  void Blit(const EmfRecord& r);
  void StretchDib(const EmfRecord& r);
  void SetDibToDevice(const EmfRecord& r);
  void Text(const EmfRecord& r, bool wide);

  GdiCanvas& canvas_;
  std::unordered_map<std::uint32_t, Object> objects_;
};

}  // namespace obramka
