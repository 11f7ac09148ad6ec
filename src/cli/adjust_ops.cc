// Operations of the "Изображение" menu. The dialogs' keys are the engine's own tables. Gauges
// go back to 0 each time their dialog opens, so a gauge not given is 0; the balance's mode
// and the size dialog's check box keep what the dialog holds.

#include <fmt/format.h>

#include <charconv>
#include <optional>
#include <string>

#include "cli/steps.h"
#include "engine/adjust/crop.h"
#include "engine/adjust/crop_selection.h"
#include "engine/adjust/print_size.h"

namespace obramka::cli {

namespace {

// The dialog opens, its controls take the given keys (the gauges 0 otherwise), a gauge is
// released and the dialog is closed with OK.
template <typename Params>
void RunColourDialog(Session& session, Adjustment which, Params& params,
                     const std::vector<FieldSpec<Params>>& table, const StepValues& v) {
  session.BeginAdjustment(which);
  ApplyGiven(params, table, v);
  session.PreviewAdjustment(which);
  session.CloseAdjustment(which, true);
}

void RunBalance(Session& session, const StepValues& v) {
  RunColourDialog(session, Adjustment::kBalance, session.adjust_dialogs().balance, BalanceSpecs(),
                  v);
}

void RunBrightnessContrast(Session& session, const StepValues& v) {
  RunColourDialog(session, Adjustment::kBrightnessContrast,
                  session.adjust_dialogs().brightness_contrast, BrightnessContrastSpecs(), v);
}

// The sides are declared as text, so that the help shows no default (the default is the
// picture's own size); the values are checked against the dialog's fields.
std::optional<int> Side(const StepValues& v, const char* key) {
  auto given = v.Given(key);
  if (!given) return std::nullopt;
  return static_cast<int>(CheckValue(KeyOf(ResizeFieldSpecs(), key), given->text).number);
}

// A print length in centimetres: a number with a decimal point, above 0.
std::optional<double> Length(const StepValues& v, const char* key) {
  auto given = v.Given(key);
  if (!given) return std::nullopt;
  const std::string& text = given->text;
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
      !(value >= kMinPrintLength && value <= kMaxPrintLength)) {
    throw UsageError(
        fmt::format("resize: {} — длина отпечатка в сантиметрах, от {} до {}, а не «{}»", key,
                    kMinPrintLength, kMaxPrintLength, text));
  }
  return value;
}

// With one side given the other follows the picture's proportions, with both the picture takes
// exactly that size, with neither it keeps its own; the list starts at its first item. A side
// is given in pixels or as a print length in centimetres at `dpi` (the picture's own
// resolution, else 300); `dpi` alone keeps the pixels and sets the resolution.
void RunResize(Session& session, const StepValues& v) {
  if (!session.document().HasPicture()) return;
  const std::optional<int> width = Side(v, "width");
  const std::optional<int> height = Side(v, "height");
  const std::optional<double> width_cm = Length(v, "width-cm");
  const std::optional<double> height_cm = Length(v, "height-cm");
  if ((width && width_cm) || (height && height_cm)) {
    throw UsageError("resize: сторона задаётся в точках или в сантиметрах, но не так и так");
  }
  session.OpenResizeDialog();
  ResizeForm& form = session.adjust_dialogs().resize;
  const bool kept = form.fields().keep_proportions;
  const int unit = form.fields().unit;
  form.SetUnit(static_cast<int>(PrintUnit::kCentimetre));
  if (auto dpi = v.Given("dpi")) form.DpiTyped(static_cast<int>(dpi->number));
  form.SetKeepProportions(!((width || width_cm) && (height || height_cm)));
  if (width) form.WidthTyped(*width);
  if (width_cm) form.PrintWidthTyped(*width_cm);
  if (height) form.HeightTyped(*height);
  if (height_cm) form.PrintHeightTyped(*height_cm);
  form.SetKeepProportions(kept);
  form.SetUnit(unit);
  if (auto filter = v.Given("filter")) form.SetFilter(static_cast<int>(filter->number));
  session.Resize(ResizeParamsOf(form.fields()));
}

float Coordinate(const StepValues& v, const char* key, float first) {
  auto given = v.Given(key);
  if (!given) return first;
  const std::string& text = given->text;
  float value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
      value < -kMaxPictureSide || value > 2 * kMaxPictureSide) {
    throw UsageError(fmt::format("crop: {} — число пикселей изображения, а не «{}»", key, text));
  }
  return value;
}

// With a ratio the first rectangle is the largest of that proportion centred on the picture, as
// the dialog draws it when the proportion is chosen; the edges given move it.
void RunCrop(Session& session, const StepValues& v) {
  const Bitmap32& base = session.document().BaseImage();
  CropRatio ratio;
  if (auto given = v.Given("ratio")) {
    const PrintFormat* format = FindPrintFormat(given->text);
    if (format == nullptr) {
      throw UsageError(
          fmt::format("crop: ratio — одно из {}, а не «{}»", PrintFormatKeys(), given->text));
    }
    ratio = RatioOf(*format, static_cast<PrintOrientation>(v.Number("orientation")), base.Width(),
                    base.Height());
  } else if (v.Given("orientation")) {
    throw UsageError("crop: orientation задаётся вместе с ratio");
  }
  const FloatRect first = FirstSelection(base.Width(), base.Height(), ratio);
  session.Crop({Coordinate(v, "left", first.left), Coordinate(v, "top", first.top),
                Coordinate(v, "right", first.right), Coordinate(v, "bottom", first.bottom)});
}

const std::vector<ParamSpec>& RotateKeys() {
  static const std::vector<ParamSpec> kKeys = {
      {.key = "turn",
       .kind = ParamKind::kChoice,
       .min = 0,
       .max = 2,
       .choices = {"right", "left", "half"},
       .default_value = 0},
      {.key = "remove-frame", .kind = ParamKind::kBool, .min = 0, .max = 1, .default_value = 1},
  };
  return kKeys;
}

// The turn is a menu item and the answer a question's, not controls: what a step does not
// give is the default, whatever an earlier step said.
void RunRotate(Session& session, const StepValues& v) {
  auto turn = v.Given("turn");
  auto answer = v.Given("remove-frame");
  const bool yes = !answer || answer->number != 0;
  session.Rotate(turn ? static_cast<Turn>(turn->number) : Turn::kRight, [yes] { return yes; });
}

}  // namespace

std::vector<OpSpec> AdjustOperations() {
  return {
      {"balance", KeysOf(BalanceSpecs()), RunBalance, "«Цветовой баланс», закрытый кнопкой OK"},
      {"brightness-contrast", KeysOf(BrightnessContrastSpecs()), RunBrightnessContrast,
       "«Яркость / контраст», закрытый кнопкой OK; last — движок, отпущенный последним"},
      {"resize",
       {{"width", ParamKind::kText},
        {"height", ParamKind::kText},
        {"width-cm", ParamKind::kText},
        {"height-cm", ParamKind::kText},
        KeyOf(ResizeFieldSpecs(), "dpi"),
        KeyOf(ResizeFieldSpecs(), "filter")},
       RunResize,
       "«Размер изображения», закрытый кнопкой OK; с одной стороной другая сохраняет пропорции; "
       "width-cm, height-cm — размер отпечатка в сантиметрах при разрешении dpi (точек на дюйм), "
       "dpi без размера только задаёт разрешение",
       {{"dpi", "разрешение изображения или 300"}}},
      {"crop",
       {{"left", ParamKind::kText},
        {"top", ParamKind::kText},
        {"right", ParamKind::kText},
        {"bottom", ParamKind::kText},
        {"ratio", ParamKind::kText},
        {.key = "orientation",
         .kind = ParamKind::kChoice,
         .min = 0,
         .max = 2,
         .choices = {"portrait", "landscape", "auto"},
         .default_value = 2}},
       RunCrop,
       "«Обрезать изображение», закрытый кнопкой OK (по умолчанию — первая рамка окна); ratio — "
       "пропорция (10x15, a4, 4x3, ...): первая рамка — наибольшая этой пропорции по центру"},
      {"rotate", RotateKeys(), RunRotate,
       "«Повернуть»; remove-frame — ответ на вопрос о снятии рамки (1 — да)"},
      {"mirror",
       {},
       [](Session& s, const StepValues&) { s.Mirror(MirrorAxis::kLeftRight); },
       "«Зеркально»"},
      {"flip",
       {},
       [](Session& s, const StepValues&) { s.Mirror(MirrorAxis::kTopBottom); },
       "«Вертикально»"},
  };
}

}  // namespace obramka::cli
