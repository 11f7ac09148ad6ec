#pragma once

// The commands of the "Эффекты" menu on the edit target. Each records one undo step of kind
// "effect" before it changes the picture, raises the change signal once when it has, and
// leaves DialogBackup empty. The dialogs themselves belong to the front end: it calls these
// with the values its controls hold.

#include <optional>

#include "engine/document/document.h"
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
// The dialog opens: DialogBackup starts empty, and the wave dialog's frequency list goes back to
// its first item, as it does each time that dialog becomes active.
void BeginEffectDialog(Document& document, EffectDialogs& dialogs, EffectDialog dialog);
// "Просмотр": the target is first put back as it was before the dialog, so previews never add
// up, then the effect runs with these settings. No undo step.
void PreviewDialogEffect(Document& document, EffectTools tools, const DialogEffect& settings);
// The dialog closed. The target is put back as it was before the dialog; with OK (`accepted`
// holds the final settings) the undo step is recorded and the effect runs once more, drawing
// new random numbers, so the result differs from the last spray preview. Cancel leaves the
// picture exactly as it was and records nothing.
void CloseEffectDialog(Document& document, EffectTools tools,
                       const std::optional<DialogEffect>& accepted);

// ---- tints ----
// "Эффект сепия": tint with kSepiaColour, which the colour dialog keeps, then brightness +150.
void ApplySepia(Document& document, Bitmap24& scratch, EffectDialogs& dialogs);
// "Оттенки одного цвета" after the colour dialog: the undo step is recorded either way; with a
// confirmed colour the dialog keeps it, the picture is tinted with it and brightened by 70;
// cancelled (`chosen` empty), the picture and the dialog's colour stay.
void ApplyTint(Document& document, Bitmap24& scratch, EffectDialogs& dialogs,
               std::optional<WinColor> chosen);

}  // namespace obramka
