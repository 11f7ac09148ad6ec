// Operations of the frame panel and the background dialog. Their keys are the engine's own
// parameter tables; a key not given keeps the value the panel holds, as a control keeps its
// value between two presses of "Применить".

#include <limits>

#include "cli/steps.h"
#include "engine/frames/frame_params.h"
#include "engine/presets/preset_files.h"

namespace obramka::cli {

namespace {

const FieldSpec<FramePanelState>& TileChoice() { return CatalogChoiceSpecs()[0]; }
const FieldSpec<FramePanelState>& MaskChoice() { return CatalogChoiceSpecs()[1]; }

// Sets the chosen catalog picture when the step names one.
void ApplyChoice(FramePanelState& panel, const FieldSpec<FramePanelState>& choice,
                 const StepValues& v) {
  if (auto file = v.Given(choice.param.key)) SetFieldFromText(panel, choice, file->text);
}

void RunBackground(Session& session, const StepValues& v) {
  ApplyGiven(session.frame_panel().background, BackgroundSpecs(), v);
}

void RunClassic(Session& session, const StepValues& v) {
  FramePanelState& panel = session.frame_panel();
  ApplyChoice(panel, TileChoice(), v);
  ApplyGiven(panel.classic, ClassicFrameSpecs(), v);
  session.ApplyFrame(FrameKind::kClassic);
}

void RunOval(Session& session, const StepValues& v) {
  FramePanelState& panel = session.frame_panel();
  ApplyChoice(panel, TileChoice(), v);
  ApplyGiven(panel.oval, OvalFrameSpecs(), v);
  session.ApplyFrame(FrameKind::kOval);
}

void RunMask(Session& session, const StepValues& v) {
  FramePanelState& panel = session.frame_panel();
  ApplyChoice(panel, MaskChoice(), v);
  ApplyGiven(panel.mask, MaskFrameSpecs(), v);
  session.ApplyFrame(FrameKind::kMask);
}

void RunComplex(Session& session, const StepValues& v) {
  FramePanelState& panel = session.frame_panel();
  ApplyChoice(panel, TileChoice(), v);
  ApplyGiven(panel.complex, ComplexFrameSpecs(), v);
  session.ApplyFrame(FrameKind::kComplex);
}

void RunBorder(Session& session, const StepValues& v) {
  ApplyGiven(session.frame_panel().border, BorderSpecs(), v);
  session.ApplyFrame(FrameKind::kBorder);
}

// "Загрузить" in "Загрузить параметры": the record goes into the panel, then its frame is
// rendered (the program renders the oval and complex frames a moment later, after its dialog
// has closed; the result is the same).
std::vector<ParamSpec> PresetKeys() {
  std::vector<const char*> families;
  for (const PresetFamily& f : PresetFamilies()) families.push_back(f.cli_name);
  return {
      {.key = "family",
       .kind = ParamKind::kChoice,
       .min = 0,
       .max = static_cast<int>(families.size()) - 1,
       .choices = families,
       .label = "Загрузить параметры",
       .object_name = "Spisok",
       .items = {"Классика", "Овальные", "Маски", "Границы", "Сложные"}},
      {.key = "index",
       .kind = ParamKind::kInt,
       .min = 0,
       .max = std::numeric_limits<int>::max(),
       .object_name = "FView"},
  };
}

void RunPreset(Session& session, const StepValues& v) {
  const auto kind = static_cast<FrameKind>(v.Number("family"));
  session.LoadPreset(kind, static_cast<int>(v.Number("index")));
  session.ApplyFrame(kind);
}

// The chosen catalog picture's key, then the tab's own keys.
template <typename Params>
std::vector<ParamSpec> KeysWithChoice(const FieldSpec<FramePanelState>& choice,
                                      const std::vector<FieldSpec<Params>>& table) {
  std::vector<ParamSpec> keys = {choice.param};
  AppendKeys(keys, table);
  return keys;
}

}  // namespace

std::vector<OpSpec> FrameOperations() {
  return {
      {"remove-frame", {}, [](Session& s, const StepValues&) { s.RemoveFrame(); }, "«Снять рамку»"},
      {"background", KeysOf(BackgroundSpecs()), RunBackground,
       "задаёт окно «Настройка фона»; ничего не рисует"},
      {"classic", KeysWithChoice(TileChoice(), ClassicFrameSpecs()), RunClassic,
       "«Применить» на вкладке «Классика»; tile — выбранная картинка рамки"},
      {"oval", KeysWithChoice(TileChoice(), OvalFrameSpecs()), RunOval,
       "«Применить» на вкладке «Овальные»; tile — выбранная картинка рамки"},
      {"mask", KeysWithChoice(MaskChoice(), MaskFrameSpecs()), RunMask,
       "«Применить» на вкладке «Маски»; mask — выбранная картинка маски"},
      {"border", KeysOf(BorderSpecs()), RunBorder, "«Применить» на вкладке «Границы»"},
      {"complex", KeysWithChoice(TileChoice(), ComplexFrameSpecs()), RunComplex,
       "«Применить» на вкладке «Сложные»; tile — выбранная картинка рамки"},
      {"preset", PresetKeys(), RunPreset,
       "«Загрузить» в окне «Загрузить параметры»: запись index списка семейства в папке "
       "программы, с отрисовкой рамки"},
  };
}

}  // namespace obramka::cli
