#include "engine/presets/preset_params.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include "engine/error.h"
#include "engine/frames/catalog.h"
#include "engine/settings/cp1251.h"

// What each family keeps where ("-": not used, zero when written, ignored when read):
//
//  offset  classic            oval              mask               border           complex
//  0       frame category     frame category    mask folder        shape, decimal   frame category
//  256     frame file name    frame file name   mask file name     "Out" or "No"    frame file name
//  512     FrameWidth         OvDal             Opina              UpDown1          DPro
//  516     Dal                -                 MEFECTS            UpDown4          WPole
//  520     background kind    -                 background kind    background kind  background kind
//  524     ChoRel (unread)    -                 -                  ChoRel           PrForm
//  528     background 1       OvCol             background 1       background 1     background 1
//  532     background 2       -                 background 2       background 2     background 2
//  536     background detail  -                 background detail  background detail  detail
//  792     VK                 RFM is item 0     MCont              CInner           Podbor
//  796     ConWidth           -                 MCC                UpDown2          -
//  800     ContUd             -                 -                  -                -
//  804     UdCont             -                 Panel12            BrColor          -
//
// The background: kind 0 solid (colour 1), 1 gradient (colours 1 and 2, the direction as
// decimal text in the detail), 2 texture (the texture's file name in the detail).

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

// ---- numbers: a control keeps its own range ----

template <typename Params>
int Clamped(const std::vector<FieldSpec<Params>>& table, std::string_view object_name,
            std::int32_t value) {
  for (const FieldSpec<Params>& f : table) {
    if (object_name == f.param.object_name) return std::clamp(value, f.param.min, f.param.max);
  }
  throw std::logic_error("no control " + std::string(object_name));
}

WinColor ColourFrom(WinColor stored) { return stored & 0x00FFFFFFu; }

// ---- the background ----

void PutBackground(const BackgroundSettings& b, PresetRecord& r) {
  r.kind_520 = static_cast<std::uint8_t>(b.kind);
  switch (b.kind) {
    case BackgroundSettings::kSolid:
      r.colour_528 = b.solid_colour;
      break;
    case BackgroundSettings::kGradient:
      r.colour_528 = b.gradient_from;
      r.colour_532 = b.gradient_to;
      r.text_536 = std::to_string(b.gradient_direction);
      break;
    case BackgroundSettings::kTexture:
      r.text_536 = ToRecordText(FileNameOf(b.texture_name));
      break;
    default:
      break;
  }
}

void TakeBackground(const PresetRecord& r, const fs::path& app_folder, BackgroundSettings& b) {
  switch (r.kind_520) {
    case BackgroundSettings::kSolid:
      b.kind = BackgroundSettings::kSolid;
      b.solid_colour = ColourFrom(r.colour_528);
      break;
    case BackgroundSettings::kGradient:
      b.kind = BackgroundSettings::kGradient;
      b.gradient_from = ColourFrom(r.colour_528);
      b.gradient_to = ColourFrom(r.colour_532);
      b.gradient_direction = Clamped(BackgroundSpecs(), "GradType", DecimalFrom(r.text_536));
      break;
    case BackgroundSettings::kTexture:
      b.kind = BackgroundSettings::kTexture;
      b.texture_name = (TextureFolder(app_folder) / FileNameFrom(r.text_536)).string();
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
  r.text_0 = CategoryOf(categories, file, tab).preset_name;
  r.text_256 = ToRecordText(name);
}

// The picture's full path: `base` / category / file name; no file name, no picture.
std::string PictureFrom(const PresetRecord& r, const fs::path& base) {
  const fs::path category = CategoryFrom(r.text_0);
  const std::string name = FileNameFrom(r.text_256);
  return name.empty() ? std::string() : (base / category / name).string();
}

}  // namespace

PresetRecord PresetFromState(FrameKind kind, const FramePanelState& s, int catalog_tab) {
  PresetRecord r;
  switch (kind) {
    case FrameKind::kClassic:
      PutPicture(FrameCategories(), s.selected_frame_file, catalog_tab, r);
      r.int_512 = s.classic.frame_width_percent;
      r.int_516 = s.classic.gap_percent;
      PutBackground(s.background, r);
      r.int_524 = s.border.relief;  // the border tab's relief list, never read back
      r.flag_792 = s.classic.contour;
      r.int_796 = s.classic.contour_width_fifths;
      r.int_800 = s.classic.contour_gap_fifths;
      r.colour_804 = s.classic.contour_colour;
      break;
    case FrameKind::kOval:
      PutPicture(FrameCategories(), s.selected_frame_file, catalog_tab, r);
      r.int_512 = s.oval.ring_percent;
      r.colour_528 = s.oval.background_colour;
      r.flag_792 = s.oval.fill_kind == 0;
      break;
    case FrameKind::kMask:
      PutPicture(MaskCategories(), s.selected_mask_file, catalog_tab, r);
      r.int_512 = s.mask.opacity_percent;
      r.int_516 = s.mask.mask_effect;
      PutBackground(s.background, r);
      r.flag_792 = s.mask.contour;
      r.int_796 = s.mask.contour_width;
      r.colour_804 = s.mask.contour_colour;
      break;
    case FrameKind::kBorder:
      r.text_0 = std::to_string(s.border.shape);
      r.text_256 = s.border.outer_contour ? "Out" : "No";
      r.int_512 = s.border.side_margin_percent;
      r.int_516 = s.border.top_margin_percent;
      PutBackground(s.background, r);
      r.int_524 = s.border.relief;
      r.flag_792 = s.border.inner_contour;
      r.int_796 = s.border.contour_percent;
      r.colour_804 = s.border.contour_colour;
      break;
    case FrameKind::kComplex:
      PutPicture(FrameCategories(), s.selected_frame_file, catalog_tab, r);
      r.int_512 = s.complex.band_percent;
      r.int_516 = s.complex.margin_percent;
      PutBackground(s.background, r);
      r.int_524 = s.complex.shape;
      r.flag_792 = s.complex.colour_from_frame;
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
    case FrameKind::kClassic: {
      ClassicFrameParams& p = s.classic;
      const auto& t = ClassicFrameSpecs();
      s.selected_frame_file = PictureFrom(r, frames);
      out.catalog_tab = MatchCategory(FrameCategories(), r.text_0);
      p.frame_width_percent = Clamped(t, "FrameWidth", r.int_512);
      p.gap_percent = Clamped(t, "Dal", r.int_516);
      TakeBackground(r, app_folder, s.background);
      p.contour = r.flag_792 != 0;
      p.contour_width_fifths = Clamped(t, "ConWidth", r.int_796);
      p.contour_gap_fifths = Clamped(t, "ContUd", r.int_800);
      p.contour_colour = ColourFrom(r.colour_804);
      break;
    }
    case FrameKind::kOval: {
      OvalFrameParams& p = s.oval;
      s.selected_frame_file = PictureFrom(r, frames);
      out.catalog_tab = MatchCategory(FrameCategories(), r.text_0);
      p.ring_percent = Clamped(OvalFrameSpecs(), "OvDal", r.int_512);
      p.background_colour = ColourFrom(r.colour_528);
      p.fill_kind = r.flag_792 == 1 ? 0 : 1;  // the background dialog stays as it is
      break;
    }
    case FrameKind::kMask: {
      MaskFrameParams& p = s.mask;
      const auto& t = MaskFrameSpecs();
      s.selected_mask_file = PictureFrom(r, app_folder);
      out.catalog_tab = MatchCategory(MaskCategories(), r.text_0);
      p.opacity_percent = Clamped(t, "Opina", r.int_512);
      p.mask_effect = Clamped(t, "MEFECTS", r.int_516);
      TakeBackground(r, app_folder, s.background);
      p.contour = r.flag_792 != 0;
      p.contour_width = Clamped(t, "MCC", r.int_796);
      p.contour_colour = ColourFrom(r.colour_804);
      break;
    }
    case FrameKind::kBorder: {
      BorderParams& p = s.border;
      const auto& t = BorderSpecs();
      p.shape = std::clamp(DecimalFrom(r.text_0), 0, 2);  // the hidden list has three shapes
      p.side_margin_percent = Clamped(t, "UpDown1", r.int_512);
      p.top_margin_percent = Clamped(t, "UpDown4", r.int_516);
      TakeBackground(r, app_folder, s.background);
      p.inner_contour = r.flag_792 != 0;
      p.outer_contour = r.text_256 == "Out";
      p.contour_percent = Clamped(t, "UpDown2", r.int_796);
      p.contour_colour = ColourFrom(r.colour_804);
      p.relief = Clamped(t, "ChoRel", r.int_524);
      break;
    }
    case FrameKind::kComplex: {
      ComplexFrameParams& p = s.complex;
      const auto& t = ComplexFrameSpecs();
      s.selected_frame_file = PictureFrom(r, frames);
      out.catalog_tab = MatchCategory(FrameCategories(), r.text_0);
      p.band_percent = Clamped(t, "DPro", r.int_512);
      p.margin_percent = Clamped(t, "WPole", r.int_516);
      p.shape = Clamped(t, "PrForm", r.int_524);
      p.colour_from_frame = r.flag_792 != 0;
      TakeBackground(r, app_folder, s.background);
      break;
    }
  }
  return out;
}

}  // namespace obramka
