#include "engine/presets/preset_params.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>
#include <variant>

#include "engine/error.h"
#include "engine/frames/catalog.h"
#include "engine/settings/cp1251.h"

// What each family keeps where: the numbers, flags and colours of each tab's controls in the
// fields of the table below (a record's value beyond a control's range is brought into it); the
// chosen picture as category and file name; the background in background_kind, the two colours
// and the detail (a gradient's direction as decimal text, a texture's file name). Besides:
// a border keeps its hidden shape list as decimal text in `category` and its outer contour as
// "Out" or "No" in `picture`; an oval keeps "Натуральная" as a ticked `contour`; a classic
// preset writes the border tab's relief into `shape` and never reads it back.

namespace obramka {

namespace fs = std::filesystem;

namespace {

// ---- names ----

std::string ToRecordText(const std::string& utf8) {
  bool lossy = false;
  std::string bytes = Utf8ToCp1251(utf8, &lossy);
  if (lossy) {
    throw Error(fmt::format(
        "Имя «{}» нельзя сохранить в наборе параметров: в нём есть знаки, которых нет в "
        "кодировке Windows-1251.",
        utf8));
  }
  if (bytes.size() >= kShortStringSize) {
    throw Error(fmt::format("Имя «{}» длиннее {} знаков и не помещается в набор параметров.", utf8,
                            kShortStringSize - 1));
  }
  return bytes;
}

// A name that stays inside the folder it is put under: no separator, not "." or "..", no
// control character. Empty is allowed (nothing chosen).
bool IsPlainName(std::string_view name) {
  if (name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
  });
}

[[noreturn]] void RefuseName(const std::string& name) {
  throw Error(fmt::format("Набор параметров повреждён: имя «{}» выводит за пределы папки каталога.",
                          ShownText(name)));
}

// A file name stored in a record, checked.
std::string FileNameFrom(const std::string& record_text) {
  std::string name = Cp1251ToUtf8(record_text);
  if (!IsPlainName(name)) RefuseName(name);
  return name;
}

// A category stored in a record ("Gold", "Masks\Rect"): folder names joined by backslashes,
// each of them plain and not empty.
fs::path CategoryFrom(const std::string& record_text) {
  const std::string text = Cp1251ToUtf8(record_text);
  fs::path path;
  std::size_t start = 0;
  while (start <= text.size() && !text.empty()) {
    const std::size_t end = std::min(text.find('\\', start), text.size());
    const std::string part = text.substr(start, end - start);
    if (part.empty() || !IsPlainName(part)) RefuseName(text);
    path /= part;
    start = end + 1;
  }
  return path;
}

std::string FileNameOf(const std::string& path) {
  return path.empty() ? std::string() : fs::path(path).filename().string();
}

// The category of the chosen picture: the catalog category whose folder holds it, else the
// selected tab's.
const CatalogCategory& CategoryOf(const std::vector<CatalogCategory>& categories,
                                  const std::string& file, int tab) {
  if (!file.empty()) {
    const fs::path folder = fs::path(file).parent_path();
    for (const CatalogCategory& c : categories) {
      // The category folder's two names ("Data", "Gold") end the picture's folder.
      const fs::path own(c.folder);
      if (folder.filename() == own.filename() &&
          folder.parent_path().filename() == own.parent_path().filename()) {
        return c;
      }
    }
  }
  const int last = static_cast<int>(categories.size()) - 1;
  return categories[static_cast<std::size_t>(std::clamp(tab, 0, last))];
}

std::optional<int> MatchCategory(const std::vector<CatalogCategory>& categories,
                                 const std::string& record_text) {
  for (std::size_t i = 0; i < categories.size(); ++i) {
    if (record_text == categories[i].preset_name) return static_cast<int>(i);
  }
  return std::nullopt;
}

int DecimalFrom(const std::string& record_text) {
  int value = 0;
  const char* end = record_text.data() + record_text.size();
  auto [ptr, ec] = std::from_chars(record_text.data(), end, value);
  if (record_text.empty() || ec != std::errc() || ptr != end) {
    throw Error(fmt::format("Набор параметров повреждён: «{}» — не число.",
                            ShownText(Cp1251ToUtf8(record_text))));
  }
  return value;
}

// ---- numbers, flags and colours: one table per family ----

// A field of the record and the control's field that it holds.
template <typename Params>
struct Slot {
  std::variant<std::int32_t PresetRecord::*, std::uint8_t PresetRecord::*, WinColor PresetRecord::*>
      record;
  const FieldSpec<Params>& field;
};

template <typename Params>
std::int64_t SlotValue(const PresetRecord& r, const Slot<Params>& slot) {
  return std::visit([&](auto member) -> std::int64_t { return r.*member; }, slot.record);
}

template <typename Params>
void PutSlots(const std::vector<Slot<Params>>& slots, const Params& p, PresetRecord& r) {
  for (const Slot<Params>& slot : slots) {
    std::visit(
        [&](auto member) {
          using T = std::remove_cvref_t<decltype(r.*member)>;
          r.*member = static_cast<T>(GetField(p, slot.field));
        },
        slot.record);
  }
}

// A control keeps its own range: a damaged or foreign record cannot put a value in it that the
// control could not show.
template <typename Params>
void TakeSlots(const std::vector<Slot<Params>>& slots, const PresetRecord& r, Params& p) {
  for (const Slot<Params>& slot : slots) {
    SetField(p, slot.field, WithinRange(slot.field.param, SlotValue(r, slot)));
  }
}

const std::vector<Slot<ClassicFrameParams>>& ClassicSlots() {
  using P = ClassicFrameParams;
  const auto& t = ClassicFrameSpecs();
  static const std::vector<Slot<P>> kSlots = {
      {&PresetRecord::size, FieldOf(t, &P::frame_width_percent)},
      {&PresetRecord::distance, FieldOf(t, &P::gap_percent)},
      {&PresetRecord::contour, FieldOf(t, &P::contour)},
      {&PresetRecord::contour_width, FieldOf(t, &P::contour_width_fifths)},
      {&PresetRecord::contour_distance, FieldOf(t, &P::contour_gap_fifths)},
      {&PresetRecord::contour_colour, FieldOf(t, &P::contour_colour)},
  };
  return kSlots;
}

const std::vector<Slot<OvalFrameParams>>& OvalSlots() {
  using P = OvalFrameParams;
  const auto& t = OvalFrameSpecs();
  static const std::vector<Slot<P>> kSlots = {
      {&PresetRecord::size, FieldOf(t, &P::ring_percent)},
      {&PresetRecord::background_colour, FieldOf(t, &P::background_colour)},
  };
  return kSlots;
}

const std::vector<Slot<MaskFrameParams>>& MaskSlots() {
  using P = MaskFrameParams;
  const auto& t = MaskFrameSpecs();
  static const std::vector<Slot<P>> kSlots = {
      {&PresetRecord::size, FieldOf(t, &P::opacity_percent)},
      {&PresetRecord::distance, FieldOf(t, &P::mask_effect)},
      {&PresetRecord::contour, FieldOf(t, &P::contour)},
      {&PresetRecord::contour_width, FieldOf(t, &P::contour_width)},
      {&PresetRecord::contour_colour, FieldOf(t, &P::contour_colour)},
  };
  return kSlots;
}

const std::vector<Slot<BorderParams>>& BorderSlots() {
  using P = BorderParams;
  const auto& t = BorderSpecs();
  static const std::vector<Slot<P>> kSlots = {
      {&PresetRecord::size, FieldOf(t, &P::side_margin_percent)},
      {&PresetRecord::distance, FieldOf(t, &P::top_margin_percent)},
      {&PresetRecord::shape, FieldOf(t, &P::relief)},
      {&PresetRecord::contour, FieldOf(t, &P::inner_contour)},
      {&PresetRecord::contour_width, FieldOf(t, &P::contour_percent)},
      {&PresetRecord::contour_colour, FieldOf(t, &P::contour_colour)},
  };
  return kSlots;
}

const std::vector<Slot<ComplexFrameParams>>& ComplexSlots() {
  using P = ComplexFrameParams;
  const auto& t = ComplexFrameSpecs();
  static const std::vector<Slot<P>> kSlots = {
      {&PresetRecord::size, FieldOf(t, &P::band_percent)},
      {&PresetRecord::distance, FieldOf(t, &P::margin_percent)},
      {&PresetRecord::shape, FieldOf(t, &P::shape)},
      {&PresetRecord::contour, FieldOf(t, &P::colour_from_frame)},
  };
  return kSlots;
}

WinColor ColourFrom(WinColor stored) { return stored & 0x00FFFFFFu; }

// ---- the background ----

void PutBackground(const BackgroundSettings& b, PresetRecord& r) {
  r.background_kind = static_cast<std::uint8_t>(b.kind);
  switch (b.kind) {
    case BackgroundSettings::kSolid:
      r.background_colour = b.solid_colour;
      break;
    case BackgroundSettings::kGradient:
      r.background_colour = b.gradient_from;
      r.background_colour_2 = b.gradient_to;
      r.background_detail = std::to_string(b.gradient_direction);
      break;
    case BackgroundSettings::kTexture:
      r.background_detail = ToRecordText(FileNameOf(b.texture_name));
      break;
    default:
      break;
  }
}

void TakeBackground(const PresetRecord& r, const fs::path& app_folder, BackgroundSettings& b) {
  switch (r.background_kind) {
    case BackgroundSettings::kSolid:
      b.kind = BackgroundSettings::kSolid;
      b.solid_colour = ColourFrom(r.background_colour);
      break;
    case BackgroundSettings::kGradient:
      b.kind = BackgroundSettings::kGradient;
      b.gradient_from = ColourFrom(r.background_colour);
      b.gradient_to = ColourFrom(r.background_colour_2);
      b.gradient_direction = static_cast<int>(
          WithinRange(FieldOf(BackgroundSpecs(), &BackgroundSettings::gradient_direction).param,
                      DecimalFrom(r.background_detail)));
      break;
    case BackgroundSettings::kTexture:
      b.kind = BackgroundSettings::kTexture;
      b.texture_name = (TextureFolder(app_folder) / FileNameFrom(r.background_detail)).string();
      break;
    default:  // any other kind leaves the background dialog as it was
      break;
  }
}

// ---- the chosen picture ----

void PutPicture(const std::vector<CatalogCategory>& categories, const std::string& file, int tab,
                PresetRecord& r) {
  const std::string name = FileNameOf(file);
  if (!IsPlainName(name)) {
    throw Error(fmt::format(
        "Имя файла «{}» нельзя сохранить в наборе параметров: в нём есть обратная косая черта "
        "или управляющий знак.",
        ShownText(name)));
  }
  r.category = CategoryOf(categories, file, tab).preset_name;
  r.picture = ToRecordText(name);
}

// The picture's full path: `base` / category / file name; no file name, no picture.
std::string PictureFrom(const PresetRecord& r, const fs::path& base) {
  const fs::path category = CategoryFrom(r.category);
  const std::string name = FileNameFrom(r.picture);
  return name.empty() ? std::string() : (base / category / name).string();
}

}  // namespace

PresetRecord PresetFromState(FrameKind kind, const FramePanelState& s, int catalog_tab) {
  PresetRecord r;
  switch (kind) {
    case FrameKind::kClassic:
      PutPicture(FrameCategories(), s.selected_frame_file, catalog_tab, r);
      PutSlots(ClassicSlots(), s.classic, r);
      PutBackground(s.background, r);
      r.shape = s.border.relief;  // the border tab's relief list, never read back
      break;
    case FrameKind::kOval:
      PutPicture(FrameCategories(), s.selected_frame_file, catalog_tab, r);
      PutSlots(OvalSlots(), s.oval, r);
      r.contour = s.oval.fill_kind == 0;
      break;
    case FrameKind::kMask:
      PutPicture(MaskCategories(), s.selected_mask_file, catalog_tab, r);
      PutSlots(MaskSlots(), s.mask, r);
      PutBackground(s.background, r);
      break;
    case FrameKind::kBorder:
      r.category = std::to_string(s.border.shape);
      r.picture = s.border.outer_contour ? "Out" : "No";
      PutSlots(BorderSlots(), s.border, r);
      PutBackground(s.background, r);
      break;
    case FrameKind::kComplex:
      PutPicture(FrameCategories(), s.selected_frame_file, catalog_tab, r);
      PutSlots(ComplexSlots(), s.complex, r);
      PutBackground(s.background, r);
      break;
  }
  return r;
}

LoadedPreset StateFromPreset(FrameKind kind, const PresetRecord& r, const fs::path& app_folder,
                             const FramePanelState& current) {
  LoadedPreset out{current, std::nullopt};
  FramePanelState& s = out.state;
  const fs::path frames = app_folder / "Data";
  switch (kind) {
    case FrameKind::kClassic:
      s.selected_frame_file = PictureFrom(r, frames);
      out.catalog_tab = MatchCategory(FrameCategories(), r.category);
      TakeSlots(ClassicSlots(), r, s.classic);
      TakeBackground(r, app_folder, s.background);
      break;
    case FrameKind::kOval:
      s.selected_frame_file = PictureFrom(r, frames);
      out.catalog_tab = MatchCategory(FrameCategories(), r.category);
      TakeSlots(OvalSlots(), r, s.oval);
      s.oval.fill_kind = r.contour == 1 ? 0 : 1;  // the background dialog stays as it is
      break;
    case FrameKind::kMask:
      s.selected_mask_file = PictureFrom(r, app_folder);
      out.catalog_tab = MatchCategory(MaskCategories(), r.category);
      TakeSlots(MaskSlots(), r, s.mask);
      TakeBackground(r, app_folder, s.background);
      break;
    case FrameKind::kBorder:
      s.border.shape = std::clamp(DecimalFrom(r.category), 0, 2);  // the hidden list: 3 shapes
      s.border.outer_contour = r.picture == "Out";
      TakeSlots(BorderSlots(), r, s.border);
      TakeBackground(r, app_folder, s.background);
      break;
    case FrameKind::kComplex:
      s.selected_frame_file = PictureFrom(r, frames);
      out.catalog_tab = MatchCategory(FrameCategories(), r.category);
      TakeSlots(ComplexSlots(), r, s.complex);
      TakeBackground(r, app_folder, s.background);
      break;
  }
  return out;
}

}  // namespace obramka
