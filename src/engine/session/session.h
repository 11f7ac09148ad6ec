#pragma once

// The engine object the desktop program and the command-line tool drive: it owns the picture
// and offers the program's commands. Questions the program asks the user stay with the front
// ends; every command here either completes or throws Error leaving the picture as it was.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/adjust/adjust_dialogs.h"
#include "engine/adjust/mirror.h"
#include "engine/adjust/resize.h"
#include "engine/adjust/rotate.h"
#include "engine/document/document.h"
#include "engine/document/preview.h"
#include "engine/effects/effect_commands.h"
#include "engine/effects/random_source.h"
#include "engine/files/metadata.h"
#include "engine/files/picture_files.h"
#include "engine/frames/frame_params.h"
#include "engine/frames/frame_progress.h"
#include "engine/settings/recent_files.h"

namespace obramka {

// The formats of "Сохранить как...": the five of its file-type list numbered as the list reports
// them, the program's own project file, and the formats of phones and the web.
enum class SaveAsFormat {
  kBmp = 1,
  kJpeg = 2,
  kGif = 3,
  kPng = 4,
  kTiff = 5,
  kProject = 6,
  kWebp = 7,
  kAvif = 8,
  kJxl = 9
};

// The file "Сохранить как..." writes for the typed name: the format's extension is appended
// unless the name already ends with it (any letter case), so "photo" and "photo.jpg" both
// give "photo.jpg".
std::string SaveAsFileName(const std::string& typed, SaveAsFormat format);

// A picture file as the program opens it: read whole, and with `exif_orientation` a photo whose
// EXIF says the camera was turned is turned upright ("Поворачивать по EXIF").
struct OpenedPicture {
  PictureFormat format = PictureFormat::kUnknown;  // by the file's extension
  Project project;
  PictureMetadata metadata = {};
  bool turned = false;  // the pixels differ from the file's by the EXIF orientation
};
// `progress` hears the percentage done of a slow reader (camera RAW).
OpenedPicture ReadPictureAsOpened(const std::string& name, bool exif_orientation,
                                  const std::function<void(int percent)>& progress = {});

// How a file is opened.
struct OpenOptions {
  // The recent-files item the file was opened from, which gets the mark; -1 for none.
  int recent_item = -1;
};

// Draws the frame of `kind` with the panel's settings `p` on the picture, as part of the
// caller's command (no undo step of its own); the picture's frame is then `kind`. The oval,
// mask and complex renderers report their progress bar's position to `progress`.
void DrawFrame(FrameKind kind, const FramePanelState& p, RandomSource& random, Document& document,
               const FrameProgress& progress);

class Session {
 public:
  explicit Session(std::filesystem::path app_folder);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Document& document() { return document_; }
  const Document& document() const { return document_; }
  RecentFiles& recent_files() { return recent_files_; }
  const std::filesystem::path& app_folder() const { return app_folder_; }

  // ---- opening ----
  // A picture file as read, before it is made the open picture.
  using OpenedPicture = obramka::OpenedPicture;
  // Reads the file whole, then makes it the picture: no layers but a project's, no frame,
  // unchanged, the file in the recent list and the status bar. A file that cannot be read
  // throws and changes nothing.
  void Open(const std::string& name, const OpenOptions& options = {});
  // The two halves of Open. ReadPicture changes nothing in the session, so the window may run it
  // on another thread for a slow file (`progress` hears the percentage done there); Open then
  // makes what it read the picture.
  OpenedPicture ReadPicture(const std::string& name,
                            const std::function<void(int percent)>& progress = {}) const;
  void Open(const std::string& name, OpenedPicture opened, const OpenOptions& options = {});
  // An item of the recent-files list (its name, marked, the undo steps dropped); the
  // placeholder item does nothing.
  void OpenRecent(int index);
  // "Поворачивать по EXIF": a photo whose EXIF says the camera was turned opens upright (on by
  // default); off, it opens as its pixels are stored. Takes effect from the next opening.
  bool exif_orientation() const { return exif_orientation_; }
  void set_exif_orientation(bool on) { exif_orientation_ = on; }
  // The EXIF, XMP and ICC profile of the opened photo, written into the JPEG, PNG and TIFF
  // files saved from it; nothing for a pasted picture or a project. Its resolution is the
  // file's: the picture's own, which commands change, is document().PrintResolution().
  const PictureMetadata& metadata() const { return metadata_; }
  // That metadata as the picture shown now is written with it (see MetadataForOutput).
  PictureMetadata OutputMetadata() const;

  // ---- saving ----
  // Whether "Сохранить..." is enabled.
  bool save_enabled() const { return save_enabled_; }
  // The file "Сохранить..." writes, or empty when there is none or the program has no writer
  // for its extension ("Сохранить..." then asks for a name).
  std::string SaveTarget() const;
  // "Сохранить...": writes the current file by its extension (JPEG at quality 100). Returns
  // false, writing nothing, when there is no current file or its extension has no writer:
  // the front end then runs "Сохранить как...". Modified is cleared only when a file was written.
  bool Save(const SaveOptions& options = {});
  // Writes the picture to `file` by its extension, which "Сохранить..." writes from then on
  // (the command line's output and a batch's). Throws Error when there is no picture or no
  // writer for the extension, changing nothing.
  void SaveTo(const std::string& file, const SaveOptions& options = {});
  // "Сохранить как..." with the typed name and the chosen format; the format's extension is
  // appended unless the name already ends with it (any letter case). Returns the written name,
  // which "Сохранить..." writes from then on.
  std::string SaveAs(const std::string& name, SaveAsFormat format, const SaveOptions& options = {});

  // ---- undo ----
  void Undo() { document_.Undo(); }
  void Redo() { document_.Redo(); }
  // "Отменить всё" is possible while the picture came from a file.
  bool CanRevert() const { return !document_.status_file_name.empty(); }
  // Reloads the picture from its file: no layers, no frame, no undo or redo step, unmodified.
  void Revert();

  // ---- clipboard (session_clipboard.cc) ----
  // "Копировать": the picture without frame. "Копировать всё": the composed picture. Copying
  // changes nothing.
  Bitmap32 CopyPicture() const { return document_.BaseImage(); }
  Bitmap32 CopyComposed() const { return document_.BuildFlatImage(); }
  // "Вставить как новое" once the user agreed to leave the current picture: the file names
  // are cleared (the pasted picture has no file, so "Отменить всё" has nothing to reload) and
  // saving is enabled. With a clipboard picture it replaces the picture, its layers and its
  // frame; without one the picture stays as it is. Zoom and undo steps stay.
  void PasteAsNew(std::optional<Bitmap32> picture);

  // ---- frames (session_frames.cc) ----
  // The frame panel's controls, the background dialog and the chosen catalog pictures.
  FramePanelState& frame_panel() { return frame_panel_; }
  const FramePanelState& frame_panel() const { return frame_panel_; }
  // "Применить" on the tab of that family with the panel's current state: one undoable
  // command; nothing happens without a picture. The oval, mask and complex renderers report
  // their progress bar's position to `progress`.
  void ApplyFrame(FrameKind kind, const FrameProgress& progress = {});
  // "Снять рамку".
  void RemoveFrame();
  // A frame rendered on another thread while the picture stays shown (the live preview): made
  // on this thread with the panel's current state, run anywhere, and taken back on this thread,
  // leaving the picture state as ApplyFrame would have. Nothing is taken when the picture
  // changed meanwhile.
  struct FrameRenderJob {
    FrameKind kind = FrameKind::kClassic;
    FramePanelState panel;
    std::unique_ptr<Document> picture;  // a copy sharing the pixels
    std::uint32_t random_seed = 0;      // the random source's, before and after the render
    std::uint64_t edit_count = 0;       // of the document when the copy was made
  };
  // Nothing without a picture.
  std::optional<FrameRenderJob> PrepareFrameRender(FrameKind kind) const;
  static void RunFrameRender(FrameRenderJob& job, const FrameProgress& progress = {});
  // Whether the render was taken (as one undoable command).
  bool FinishFrameRender(FrameRenderJob&& job);

  // ---- presets (session_presets.cc) ----
  // "Сохранить параметры" of the family's tab: the tab's controls, the background and the
  // chosen catalog picture appended to the family's list, with a preview of the picture as it
  // is now; nothing is rendered. `catalog_tab`: the category tab selected in the catalog the
  // family uses. Returns the new preset's index.
  int SavePreset(FrameKind kind, int catalog_tab);
  // "Загрузить" in "Загрузить параметры": record `index` of the family's list put back into
  // the frame state; nothing is rendered yet (ApplyFrame does). Returns the catalog tab the
  // preset's category names, if any. A missing record or a damaged preset throws Error and
  // changes nothing.
  std::optional<int> LoadPreset(FrameKind kind, int index);

  // ---- effects (session_effects.cc) ----
  // The program's one random source: seed 0 at start, never reseeded; every draw comes from it.
  RandomSource& random() { return random_; }
  // The spray and wave dialogs' settings and the colour dialog's colour.
  EffectDialogs& effect_dialogs() { return effect_dialogs_; }
  // "Размытие", "Мозаика", "Рельеф", "Обратить цвета", "Сделать чёрно-белым".
  void ApplyEffect(MenuEffect effect);
  // The spray or wave dialog: opened, "Просмотр" with the settings effect_dialogs() holds, and
  // closed with OK (`accepted`, those settings applied) or Cancel (the picture as before).
  void BeginEffectDialog(EffectDialog dialog);
  void PreviewEffect(EffectDialog dialog);
  void CloseEffectDialog(EffectDialog dialog, bool accepted);
  // "Эффект сепия"; "Оттенки одного цвета" with the confirmed colour, or none when cancelled.
  void ApplySepia();
  void ApplyTint(std::optional<WinColor> chosen);
  // "Каталог эффектов": the previews made as it opens, a double click, "OK".
  std::vector<Bitmap32> MakeCatalogPreviews();
  void ApplyCatalogEffect(int index);
  void AcceptCatalog(std::optional<int> index);
  // One run of any 24-bit filter on the edit target, recorded as an effect (for scripts).
  void ApplyFilter(const Filter24& filter);

  // ---- "Изображение" (session_adjust.cc) ----
  // The dialogs' controls and the open dialog's snapshot.
  AdjustDialogs& adjust_dialogs() { return adjust_dialogs_; }
  // "Цветовой баланс" or "Яркость / контраст": the dialog opens (its gauges go back to 0, the
  // preview begins); a gauge released shows the settings the dialog holds; "Сброс" sets the
  // gauges to 0 and shows the picture as it was; the dialog closes with OK (`accepted`: one
  // undo step, and the base image follows) or Cancel (the picture exactly as it was).
  void BeginAdjustment(Adjustment which);
  void PreviewAdjustment(Adjustment which);
  void ResetAdjustment(Adjustment which);
  void CloseAdjustment(Adjustment which, bool accepted);
  // "Размер изображения": the dialog opens on the picture's size; OK resizes to its fields.
  void OpenResizeDialog();
  void Resize(const ResizeParams& params);
  // "Обрезать изображение" closed with OK on that selection; then the frame that was on the
  // picture is drawn again around the cut picture. One undoable command; nothing happens
  // without a picture.
  void Crop(const FloatRect& selection);
  // "Повернуть": with a frame on, `remove_frame` answers the question first (Yes: true).
  // Returns whether the picture turned.
  bool Rotate(Turn turn, const std::function<bool()>& remove_frame);
  // "Зеркально", "Вертикально".
  void Mirror(MirrorAxis axis);

  // "WIDTHxHEIGHT" of the working image, as the status bar shows it.
  std::string SizeText() const;

 private:
  void WriteFile(const std::string& name, PictureFormat format, const SaveOptions& options);
  // The photo's metadata with the resolution to write: `chosen` when known, else the picture's.
  PictureMetadata MetadataWith(const Resolution& chosen) const;

  std::filesystem::path app_folder_;
  Document document_;
  RecentFiles recent_files_;
  FramePanelState frame_panel_;
  bool save_enabled_ = false;
  RandomSource random_;
  EffectDialogs effect_dialogs_;
  AdjustDialogs adjust_dialogs_;
  Bitmap24 effect_scratch_;  // the effects' 24-bit work bitmap, kept to reuse its memory
  // The picture as it was while a dialog with a live preview is open.
  std::optional<Preview> preview_;
  bool exif_orientation_ = true;
  PictureMetadata metadata_;
  // Whether the pixels were turned or mirrored since the photo was read (upright by its EXIF
  // orientation, or by a command): its orientation is then written as 1.
  bool turned_ = false;
};

}  // namespace obramka
