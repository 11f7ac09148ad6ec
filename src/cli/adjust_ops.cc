// Operations of the "Изображение" menu. The dialogs' keys are the engine's own tables. Gauges
// go back to 0 each time their dialog opens, so a gauge not given is 0; the balance's mode
// and the size dialog's check box keep what the dialog holds.

#include <fmt/format.h>

#include <charconv>
#include <optional>
#include <string>

#include "cli/steps.h"
#include "engine/adjust/crop.h"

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

// With one side given the other follows the picture's proportions, with both the picture takes
// exactly that size, with neither it keeps its own; the list starts at its first item.
void RunResize(Session& session, const StepValues& v) {
  if (!session.document().HasPicture()) return;
  const std::optional<int> width = Side(v, "width");
  const std::optional<int> height = Side(v, "height");
  session.OpenResizeDialog();
  ResizeForm& form = session.adjust_dialogs().resize;
  const bool kept = form.fields().keep_proportions;
  form.SetKeepProportions(!(width && height));
  if (width) form.WidthTyped(*width);
  if (height) form.HeightTyped(*height);
  form.SetKeepProportions(kept);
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

void RunCrop(Session& session, const StepValues& v) {
  const Bitmap32& base = session.document().BaseImage();
  const FloatRect first = FirstCropRect(base.Width(), base.Height());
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
        KeyOf(ResizeFieldSpecs(), "filter")},
       RunResize,
       "«Размер изображения», закрытый кнопкой OK; с одной стороной другая сохраняет пропорции"},
      {"crop",
       {{"left", ParamKind::kText},
        {"top", ParamKind::kText},
        {"right", ParamKind::kText},
        {"bottom", ParamKind::kText}},
       RunCrop,
       "«Обрезать изображение», закрытый кнопкой OK (по умолчанию — первая рамка окна)"},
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
