#pragma once

// The commands of the "Эффекты" menu on the edit target. Each records one undo step of kind
// "effect" before it changes the picture and raises the change signal once when it has. The
// dialogs themselves belong to the front end: it calls these with the values its controls hold.

#include <optional>

#include "engine/document/document.h"
#include "engine/document/preview.h"
#include "engine/effects/effect_params.h"
#include "engine/effects/effect_run.h"

namespace obramka {

// The commands that act at once.
enum class MenuEffect {
  kBlur,       // "Размытие": DiagonalBlur, distance 1
  kMosaic,     // "Мозаика": MosaicFilter, block size rnd(W / 100) of the target's width
  kEmboss,     // "Рельеф": EmbossFilter
  kInvert,     // "Обратить цвета": InvertFilter
  kGrayScale,  // "Сделать чёрно-белым": GrayScaleFilter
};

// The block size of "Мозаика" for a target this wide; up to 50 pixels that is 0 (no change).
int MosaicBlockSize(int target_width);

// Records the undo step, runs the filter once on the edit target (a layer keeps its alpha).
// ApplyMenuEffect is the menu's commands; ApplyFilterEffect any one filter, for scripts.
// Nothing happens without a picture.
void ApplyMenuEffect(Document& document, Bitmap24& scratch, MenuEffect effect);
void ApplyFilterEffect(Document& document, Bitmap24& scratch, const Filter24& filter);

// ---- the spray and wave dialogs ----
enum class EffectDialog { kSpray, kWave };

// The settings a dialog holds now.
DialogEffect SettingsOf(const EffectDialogs& dialogs, EffectDialog dialog);
// The dialog opens (with `preview` begun on the picture): the wave dialog's frequency list goes
// back to its first item, as it does each time that dialog becomes active.
void BeginEffectDialog(EffectDialogs& dialogs, EffectDialog dialog);
// "Просмотр": the picture as it was before the dialog, so previews never add up, then the
// effect with these settings. No undo step.
void PreviewDialogEffect(Preview& preview, EffectTools tools, const DialogEffect& settings);
// The dialog closed. The picture is put back as it was before the dialog; with OK (`accepted`
// holds the final settings) the undo step is recorded and the effect runs once more, drawing
// new random numbers, so the result differs from the last spray preview: one edit. Cancel
// leaves the picture exactly as it was and records nothing. The preview is over either way.
void CloseEffectDialog(Document& document, Preview& preview, EffectTools tools,
                       const std::optional<DialogEffect>& accepted);

// ---- tints ----
// "Эффект сепия": tint with kSepiaColour, which the colour dialog keeps, then brightness +150.
void ApplySepia(Document& document, Bitmap24& scratch, EffectDialogs& dialogs);
// "Оттенки одного цвета" after the colour dialog: with a confirmed colour the dialog keeps it,
// the picture is tinted with it and brightened by 70; cancelled (`chosen` empty), nothing
// changes, the undo step included.
void ApplyTint(Document& document, Bitmap24& scratch, EffectDialogs& dialogs,
               std::optional<WinColor> chosen);

}  // namespace obramka
