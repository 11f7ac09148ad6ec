// Operations of the "Эффекты" menu and the effects catalog. The dialogs' keys are the engine's
// own tables; a key not given keeps the value the dialog holds, as its control keeps its value
// from one opening to the next (the wave dialog's frequency goes back to "low" each time).

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "cli/steps.h"
#include "engine/effects/effects_catalog.h"
#include "engine/effects/geometric_filters.h"
#include "engine/effects/neighbour_filters.h"
#include "engine/effects/noise_filters.h"
#include "engine/effects/tone_filters.h"

namespace obramka::cli {

namespace {

// The dialog opens, takes the given keys and is closed with OK.
template <typename Params>
void RunDialog(Session& session, EffectDialog dialog, Params& params,
               const std::vector<FieldSpec<Params>>& table, const StepValues& v) {
  // The keys are applied after the dialog opens, so a value that opening resets (the wave
  // frequency) can still be set by a given key. Passing true closes the dialog as with OK.
  session.BeginEffectDialog(dialog);
  ApplyGiven(params, table, v);
  session.CloseEffectDialog(dialog, true);
}

void RunSpray(Session& session, const StepValues& v) {
  // The params are the session's own spray dialog state, so a key this step does not give keeps
  // what an earlier step or the dialog left there.
  RunDialog(session, EffectDialog::kSpray, session.effect_dialogs().spray, SprayDialogSpecs(), v);
}

void RunWave(Session& session, const StepValues& v) {
  RunDialog(session, EffectDialog::kWave, session.effect_dialogs().wave, WaveDialogSpecs(), v);
}

// Kept as one object so that the operation's key list, its help entry and RunTint's lookup all use
// the same key.
const ParamSpec kTintColour{.key = "color",
                            .kind = ParamKind::kColour,
                            .label = "Оттенки одного цвета",
                            .object_name = "AllColor"};

// Without a colour the dialog is confirmed with the colour it holds.
void RunTint(Session& session, const StepValues& v) {
  // Given rather than Number: only a colour named in this very step replaces the dialog's colour.
  // The runner's remembered value would otherwise supply the spec's default or an older step's
  // colour.
  WinColor colour = session.effect_dialogs().colour;
  if (auto given = v.Given(kTintColour.key)) colour = static_cast<WinColor>(given->number);
  session.ApplyTint(colour);
}

void RunCatalog(Session& session, const StepValues& v) {
  // The catalog's previews are made first, as when its window opens, and then the chosen effect is
  // applied. index is checked against 0..kCatalogSize-1 when the step is parsed.
  session.MakeCatalogPreviews();
  session.ApplyCatalogEffect(static_cast<int>(v.Number("index")));
}

// ---- filter: any one pixel filter by its own name ----

enum FilterKey { kAmount, kDistance, kPasses, kSize, kAmplitude, kFrequency, kMode, kKeyCount };

// The order must match FilterKey, because RunFilter looks up each spec by the enum value. passes
// starts at -1 and frequency may be negative, so those values pass the check.
const std::vector<ParamSpec>& FilterKeys() {
  static const std::vector<ParamSpec> kKeys = {
      {"amount", ParamKind::kInt, 0, 1'000'000},
      {"distance", ParamKind::kInt, 0, kMaxPictureSide},
      {"passes", ParamKind::kInt, -1, 1000},
      {"size", ParamKind::kInt, 0, kMaxPictureSide},
      {"amplitude", ParamKind::kInt, 1, kMaxPictureSide},
      {"frequency", ParamKind::kInt, -1'000'000, 1'000'000},
      {"mode", ParamKind::kInt, 0, 3},
  };
  return kKeys;
}

// Each pixel filter with the keys it takes and how it is made from their values (indexed by
// FilterKey).
struct FilterEntry {
  const char* name;
  std::vector<int> keys;  // FilterKey values
  // Gets an array of kKeyCount values in which only the entry's own keys are set and the rest are
  // 0. Noise filters capture the RandomSource by reference, so the returned Filter24 must not
  // outlive it.
  Filter24 (*make)(const int* v, RandomSource& random);
};

// The position in this vector is the choice number FilterNameSpec gives a name, and RunFilter uses
// it as an index back into the vector. With 11 entries, "MosaicFilter" is 6 and "RippleFilter" is
// 10.
const std::vector<FilterEntry>& Filters() {
  static const std::vector<FilterEntry> kFilters = {
      {"ColorNoise",
       {kAmount},
       [](const int* v, RandomSource& r) -> Filter24 {
         // The value is captured by copy because the values array is local to RunFilter. Only the
         // random source is held by reference.
         return [a = v[kAmount], &r](Bitmap24& b) { ColorNoise(b, a, r); };
       }},
      {"MonoNoise",
       {kAmount},
       [](const int* v, RandomSource& r) -> Filter24 {
         return [a = v[kAmount], &r](Bitmap24& b) { MonoNoise(b, a, r); };
       }},
      {"DiagonalBlur",
       {kDistance},
       [](const int* v, RandomSource&) -> Filter24 {
         return [d = v[kDistance]](Bitmap24& b) { DiagonalBlur(b, d); };
       }},
      {"RepeatedDiagonalBlur",
       {kPasses},
       [](const int* v, RandomSource&) -> Filter24 {
         return [n = v[kPasses]](Bitmap24& b) { RepeatedDiagonalBlur(b, n); };
       }},
      {"GrayScaleFilter",
       {},
       [](const int*, RandomSource&) -> Filter24 { return GrayScaleFilter; }},
      {"SprayFilter",
       {kAmount},
       [](const int* v, RandomSource& r) -> Filter24 {
         return [a = v[kAmount], &r](Bitmap24& b) { SprayFilter(b, a, r); };
       }},
      {"MosaicFilter",
       {kSize},
       [](const int* v, RandomSource&) -> Filter24 {
         return [s = v[kSize]](Bitmap24& b) { MosaicFilter(b, s); };
       }},
      {"WaveFilter",
       {kAmplitude, kFrequency, kMode},
       [](const int* v, RandomSource&) -> Filter24 {
         return [a = v[kAmplitude], f = v[kFrequency], m = v[kMode]](Bitmap24& b) {
           WaveFilter(b, a, f, m);
         };
       }},
      {"EmbossFilter", {}, [](const int*, RandomSource&) -> Filter24 { return EmbossFilter; }},
      {"InvertFilter", {}, [](const int*, RandomSource&) -> Filter24 { return InvertFilter; }},
      {"RippleFilter",
       {kSize},
       [](const int* v, RandomSource&) -> Filter24 {
         return [s = v[kSize]](Bitmap24& b) { RippleFilter(b, s); };
       }},
  };
  return kFilters;
}

// The choices follow Filters() in order, and max is count − 1 (10 here), so a name outside the
// list fails CheckValue.
ParamSpec FilterNameSpec() {
  ParamSpec name{"name", ParamKind::kChoice};
  for (const FilterEntry& f : Filters()) name.choices.push_back(f.name);
  name.max = static_cast<int>(name.choices.size()) - 1;
  return name;
}

// The filter's own parameters are all required, and no other key is taken. The keys are
// declared as text, so that the help shows no defaults; the values are checked here.
void RunFilter(Session& session, const StepValues& v) {
  // The keys are declared as text, so ParseStep accepts any value and checks none. This function
  // checks them against the typed FilterKeys specs.
  auto name = v.Given("name");
  if (!name) throw UsageError("filter: нужен ключ name");
  const auto index = static_cast<std::size_t>(CheckValue(FilterNameSpec(), name->text).number);
  const FilterEntry& entry = Filters()[index];
  // Zero-filled, so keys the chosen filter does not take still reach make with a defined value.
  int values[kKeyCount] = {};
  for (int k = 0; k < kKeyCount; ++k) {
    const ParamSpec& param = FilterKeys()[static_cast<std::size_t>(k)];
    // Each key must be given exactly when the filter takes it. WaveFilter without frequency is an
    // error, and so is MosaicFilter with amount.
    const bool wanted = std::find(entry.keys.begin(), entry.keys.end(), k) != entry.keys.end();
    auto given = v.Given(param.key);
    if (wanted && !given) {
      throw UsageError(fmt::format("filter: {} требует ключа {}", entry.name, param.key));
    }
    if (!wanted && given) {
      throw UsageError(fmt::format("filter: у {} нет ключа {}", entry.name, param.key));
    }
    // The value is checked against the key's typed spec. For example, mode=4 fails the 0..3 range.
    if (given) values[k] = static_cast<int>(CheckValue(param, given->text).number);
  }
  // One pass, made with the session's random source, so noise filters draw from the same generator
  // as the rest of the session.
  session.ApplyFilter(entry.make(values, session.random()));
}

// The union of every filter's keys, so ParseStep accepts any of them for any filter name.
// RunFilter then rejects the keys the named filter lacks.
std::vector<ParamSpec> FilterOpKeys() {
  std::vector<ParamSpec> keys = {{"name", ParamKind::kText}};
  for (const ParamSpec& k : FilterKeys()) keys.push_back({k.key, ParamKind::kText});
  return keys;
}

// One instantiation per menu item. The step's values are ignored because these effects take no
// keys.
template <MenuEffect kEffect>
void RunMenuEffect(Session& session, const StepValues&) {
  session.ApplyEffect(kEffect);
}

}  // namespace

// The sixth field is the streamed effect. The command line runs only operations that have one row
// by row on a decoded JPEG. The fifth field gives a help text in place of a formatted default.
std::vector<OpSpec> EffectOperations() {
  return {
      {"spray", KeysOf(SprayDialogSpecs()), RunSpray, "«Разбрызгивание», закрытое кнопкой OK"},
      {"blur", {}, RunMenuEffect<MenuEffect::kBlur>, "«Размытие»", {}, StreamedEffect::kBlur},
      {"mosaic", {}, RunMenuEffect<MenuEffect::kMosaic>, "«Мозаика»"},
      {"emboss", {}, RunMenuEffect<MenuEffect::kEmboss>, "«Рельеф»", {}, StreamedEffect::kEmboss},
      {"wave", KeysOf(WaveDialogSpecs()), RunWave, "«Волна», закрытая кнопкой OK"},
      {"sepia",
       {},
       [](Session& s, const StepValues&) { s.ApplySepia(); },
       "«Эффект сепия»",
       {},
       StreamedEffect::kSepia},
      {"invert",
       {},
       RunMenuEffect<MenuEffect::kInvert>,
       "«Обратить цвета»",
       {},
       StreamedEffect::kInvert},
      {"grayscale",
       {},
       RunMenuEffect<MenuEffect::kGrayScale>,
       "«Сделать чёрно-белым»",
       {},
       StreamedEffect::kGrayScale},
      {"tint",
       {kTintColour},
       RunTint,
       "«Оттенки одного цвета» с подтверждённым цветом",
       {{kTintColour.key, "цвет окна выбора цвета"}}},
      {"catalog",
       {{.key = "index",
         .kind = ParamKind::kInt,
         .min = 0,
         .max = kCatalogSize - 1,
         .default_value = 0}},
       RunCatalog,
       "«Каталог эффектов»: окно открыто, затем применён эффект с этим номером (0 размытие, "
       "1 цветной шум, 2 контраст, 3 оттенки серого, 4 обращение, 5 монохромный шум, 6 мозаика, "
       "7 разбрызгивание, 8 волна)"},
      {"filter", FilterOpKeys(), RunFilter,
       "один проход этого фильтра, записанный как эффект; все его параметры обязательны"},
  };
}

}  // namespace obramka::cli
