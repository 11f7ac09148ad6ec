// Operations of the frame panel and the background dialog. Their keys are the engine's own
// parameter tables; a key not given keeps the value the panel holds, as a control keeps its
// value between two presses of "Применить".

#include "cli/steps.h"
#include "engine/frames/frame_params.h"

namespace obramka::cli {

namespace {

template <typename Params>
void AppendKeys(std::vector<ParamSpec>& keys, const std::vector<FieldSpec<Params>>& table) {
  for (const FieldSpec<Params>& f : table) keys.push_back(f.param);
}

template <typename Params>
std::vector<ParamSpec> KeysOf(const std::vector<FieldSpec<Params>>& table) {
  std::vector<ParamSpec> keys;
  AppendKeys(keys, table);
  return keys;
}

// Writes the keys given in this step into the panel's state.
template <typename Params>
void ApplyGiven(Params& params, const std::vector<FieldSpec<Params>>& table,
                const StepValues& values) {
  for (const FieldSpec<Params>& f : table) {
    if (auto given = values.Given(f.param.key)) SetFieldFromText(params, f, given->text);
  }
}

const FieldSpec<FramePanelState>& TileChoice() { return CatalogChoiceSpecs()[0]; }

void RunBackground(Session& session, const StepValues& v) {
  ApplyGiven(session.frame_panel().background, BackgroundSpecs(), v);
}

void RunClassic(Session& session, const StepValues& v) {
  FramePanelState& panel = session.frame_panel();
  if (auto tile = v.Given(TileChoice().param.key)) {
    SetFieldFromText(panel, TileChoice(), tile->text);
  }
  ApplyGiven(panel.classic, ClassicFrameSpecs(), v);
  session.ApplyFrame(FrameKind::kClassic);
}

void RunBorder(Session& session, const StepValues& v) {
  ApplyGiven(session.frame_panel().border, BorderSpecs(), v);
  session.ApplyFrame(FrameKind::kBorder);
}

std::vector<ParamSpec> ClassicKeys() {
  std::vector<ParamSpec> keys = {TileChoice().param};
  AppendKeys(keys, ClassicFrameSpecs());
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
      {"classic", ClassicKeys(), RunClassic,
       "\"Применить\" on \"Классика\" with tile as the chosen frame picture"},
      {"border", KeysOf(BorderSpecs()), RunBorder, "\"Применить\" on \"Границы\""},
  };
}

}  // namespace obramka::cli
