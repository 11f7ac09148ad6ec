/*
 * Turns menu and dialog choices into edits of the edit target. Each command opens one
 * Document::Edit, records an effect undo step, then runs a 24-bit filter through RunEffect with
 * the caller's scratch bitmap. Dialog previews go through Preview, whose snapshot is put back
 * before accepted settings run for real. The tint commands follow the filter with a brightness
 * pass on the 32-bit target.
 */
#include "engine/effects/effect_commands.h"

#include "engine/effects/brightness_contrast.h"
#include "engine/effects/geometric_filters.h"
#include "engine/effects/neighbour_filters.h"
#include "engine/effects/noise_filters.h"
#include "engine/effects/tint_filter.h"
#include "engine/effects/tone_filters.h"
#include "engine/image/numeric.h"

namespace obramka {

namespace {

// The filter a dialog's settings stand for: the spray with its amount, or the wave with
// amplitude Value, frequency Interf and the chosen item of Nu as its mode.
Filter24 DialogFilter(const DialogEffect& settings, RandomSource& random) {
  // The spray lambda holds the random source by reference, so each run advances that same source.
  if (const auto* spray = std::get_if<SprayDialogParams>(&settings)) {
    return [amount = spray->amount, &random](Bitmap24& b) { SprayFilter(b, amount, random); };
  }
  // Any settings that are not a spray are read as the wave.
  const WaveDialogParams wave = std::get<WaveDialogParams>(settings);
  // The wave settings are copied into the lambda, so the filter does not depend on `settings`
  // outliving it.
  return [wave](Bitmap24& b) { WaveFilter(b, wave.amplitude, wave.interference, wave.frequency); };
}

// The tint commands: the colours tinted in an effect run, then brightened on the 32-bit target.
void TintAndBrighten(Document::Edit& edit, Bitmap24& scratch, WinColor colour, int brightness) {
  RunEffect(edit, scratch, [colour](Bitmap24& b) { TintFilter(b, colour); });
  // Brightness runs on the 32-bit target after the tinted colours are back in it, so alpha is
  // untouched.
  AdjustBrightness(edit.EditTarget(), brightness);
}

}  // namespace

// The division is done in long double before rounding, so a 1234-pixel target gives 12.34 and a
// block size of 12.
int MosaicBlockSize(int target_width) { return RoundInt(target_width / 100.0L); }

void ApplyFilterEffect(Document& document, Bitmap24& scratch, const Filter24& filter) {
  if (!document.HasPicture()) return;
  Document::Edit edit(document);
  // The step is taken inside the edit and before the filter, so it holds the untouched picture.
  edit.RecordUndo(UndoKind::kEffect);
  RunEffect(edit, scratch, filter);
}

void ApplyMenuEffect(Document& document, Bitmap24& scratch, MenuEffect effect) {
  switch (effect) {
    case MenuEffect::kBlur:
      ApplyFilterEffect(document, scratch, [](Bitmap24& b) { DiagonalBlur(b, 1); });
      break;
    case MenuEffect::kMosaic: {
      // The width is read before any picture check; with no picture it is 0, the size is 0, and
      // ApplyFilterEffect returns early.
      const int size = MosaicBlockSize(document.EditTarget().Width());
      ApplyFilterEffect(document, scratch, [size](Bitmap24& b) { MosaicFilter(b, size); });
      break;
    }
    case MenuEffect::kEmboss:
      ApplyFilterEffect(document, scratch, [](Bitmap24& b) { EmbossFilter(b); });
      break;
    case MenuEffect::kInvert:
      ApplyFilterEffect(document, scratch, [](Bitmap24& b) { InvertFilter(b); });
      break;
    case MenuEffect::kGrayScale:
      ApplyFilterEffect(document, scratch, [](Bitmap24& b) { GrayScaleFilter(b); });
      break;
  }
}

DialogEffect SettingsOf(const EffectDialogs& dialogs, EffectDialog dialog) {
  // Any dialog other than the spray gives the wave settings.
  if (dialog == EffectDialog::kSpray) return dialogs.spray;
  return dialogs.wave;
}

void BeginEffectDialog(EffectDialogs& dialogs, EffectDialog dialog) {
  // Only the wave frequency goes back to 0, its first choice "low"; amplitude, interference and
  // the spray amount keep their last values.
  if (dialog == EffectDialog::kWave) dialogs.wave.frequency = 0;
}

void PreviewDialogEffect(Preview& preview, EffectTools tools, const DialogEffect& settings) {
  // Show puts back the snapshot inside its own edit before this runs, so each preview starts from
  // the original picture.
  preview.Show([&](Document::Edit& edit) {
    RunEffect(edit, tools.scratch, DialogFilter(settings, tools.random));
  });
}

void CloseEffectDialog(Document& document, Preview& preview, EffectTools tools,
                       const std::optional<DialogEffect>& accepted) {
  if (!accepted || !document.HasPicture()) {
    preview.Restore();  // nothing shown: the picture stays as it is, unannounced
    // Keep drops the snapshot, so the preview's destructor puts nothing back afterwards.
    preview.Keep();
    return;
  }
  // This outer edit wraps Restore's nested edit and the final run, so listeners see one change
  // instead of a restore followed by the effect.
  Document::Edit edit(document);
  preview.Restore();
  preview.Keep();
  // This is recorded after Restore, so the undo step holds the picture from before the dialog, not
  // the last preview.
  edit.RecordUndo(UndoKind::kEffect);
  RunEffect(edit, tools.scratch, DialogFilter(*accepted, tools.random));
}

void ApplySepia(Document& document, Bitmap24& scratch, EffectDialogs& dialogs) {
  if (!document.HasPicture()) return;
  Document::Edit edit(document);
  edit.RecordUndo(UndoKind::kEffect);
  // The sepia colour becomes the colour dialog's stored choice.
  dialogs.colour = kSepiaColour;
  TintAndBrighten(edit, scratch, kSepiaColour, 150);
}

void ApplyTint(Document& document, Bitmap24& scratch, EffectDialogs& dialogs,
               std::optional<WinColor> chosen) {
  if (!document.HasPicture() || !chosen) return;
  Document::Edit edit(document);
  edit.RecordUndo(UndoKind::kEffect);
  // Only the low three bytes of the chosen colour are kept: 0x12345678 becomes 0x00345678.
  dialogs.colour = *chosen & 0x00FFFFFF;
  TintAndBrighten(edit, scratch, dialogs.colour, 70);
}

}  // namespace obramka
