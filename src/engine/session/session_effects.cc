// The commands of the "Эффекты" menu and the effects catalog.

#include "engine/effects/effects_catalog.h"
#include "engine/session/session.h"

namespace obramka {

void Session::ApplyEffect(MenuEffect effect) {
  ApplyMenuEffect(document_, effect_scratch_, effect);
}

// Opens the dialog's settings and starts a preview of the current document, held in preview_ until
// CloseEffectDialog.
void Session::BeginEffectDialog(EffectDialog dialog) {
  obramka::BeginEffectDialog(effect_dialogs_, dialog);
  preview_.emplace(document_);
}

void Session::PreviewEffect(EffectDialog dialog) {
  // The preview is made on demand, so previewing works even if BeginEffectDialog was not called
  // first.
  if (!preview_) preview_.emplace(document_);
  PreviewDialogEffect(*preview_, {random_, effect_scratch_}, SettingsOf(effect_dialogs_, dialog));
}

void Session::CloseEffectDialog(EffectDialog dialog, bool accepted) {
  if (!preview_) preview_.emplace(document_);
  std::optional<DialogEffect> settings;
  // Accepted passes the dialog's settings and cancelled passes nullopt; CloseEffectDialog decides
  // from that what happens to the document and the preview.
  if (accepted) settings = SettingsOf(effect_dialogs_, dialog);
  obramka::CloseEffectDialog(document_, *preview_, {random_, effect_scratch_}, settings);
  // The preview is dropped, so the next dialog starts from the document as it is then.
  preview_.reset();
}

void Session::ApplySepia() { obramka::ApplySepia(document_, effect_scratch_, effect_dialogs_); }

void Session::ApplyTint(std::optional<WinColor> chosen) {
  obramka::ApplyTint(document_, effect_scratch_, effect_dialogs_, chosen);
}

std::vector<Bitmap32> Session::MakeCatalogPreviews() {
  return obramka::MakeCatalogPreviews(document_, random_);
}

void Session::ApplyCatalogEffect(int index) {
  obramka::ApplyCatalogEffect(document_, {random_, effect_scratch_}, index);
}

void Session::AcceptCatalog(std::optional<int> index) {
  obramka::AcceptCatalog(document_, {random_, effect_scratch_}, index);
}

void Session::ApplyFilter(const Filter24& filter) {
  ApplyFilterEffect(document_, effect_scratch_, filter);
}

}  // namespace obramka
