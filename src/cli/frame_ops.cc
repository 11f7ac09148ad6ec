// Operations of the frame panel and the background dialog. Their keys are the engine's own
// parameter tables; a key not given keeps the value the panel holds, as a control keeps its
// value between two presses of "Применить".

#include "cli/steps.h"
#include "engine/frames/frame_params.h"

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
      {"remove-frame",
       {},
       [](Session& s, const StepValues&) { s.RemoveFrame(); },
       "\"Снять рамку\""},
      {"background", KeysOf(BackgroundSpecs()), RunBackground,
       "sets the background dialog (\"Настройка фона\"); renders nothing"},
      {"classic", KeysWithChoice(TileChoice(), ClassicFrameSpecs()), RunClassic,
       "\"Применить\" on \"Классика\" with tile as the chosen frame picture"},
      {"oval", KeysWithChoice(TileChoice(), OvalFrameSpecs()), RunOval,
       "\"Применить\" on \"Овальные\" with tile as the chosen frame picture"},
      {"mask", KeysWithChoice(MaskChoice(), MaskFrameSpecs()), RunMask,
       "\"Применить\" on \"Маски\" with mask as the chosen mask picture"},
      {"border", KeysOf(BorderSpecs()), RunBorder, "\"Применить\" on \"Границы\""},
      {"complex", KeysWithChoice(TileChoice(), ComplexFrameSpecs()), RunComplex,
       "\"Применить\" on \"Сложные\" with tile as the chosen frame picture"},
  };
}

}  // namespace obramka::cli
