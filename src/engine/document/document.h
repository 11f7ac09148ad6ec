#pragma once

// The picture being edited: the working image shown in the view, the layers over it, the
// selected layer, the picture without frame, the frame markers, the single undo and redo steps
// and the scratch bitmaps that effects use.
//
// Reading is open to all; changing goes through a Document::Edit, which raises the change
// signal once when it ends, so no change can forget to announce itself. Copies of the picture
// (the base image, the undo steps) share their pixels with it until one of them is written
// (see Bitmap32), so keeping them costs nothing until the picture really changes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/image/bitmap32.h"
#include "engine/image/layer.h"
#include "engine/image/row_source.h"

namespace obramka {

enum class UndoKind { kNone, kEffect, kSize, kCanvas };
// "none", "effect", "size", "holst": the names the program's state strings use.
const char* UndoKindName(UndoKind kind);

// One pending undo or redo step.
struct Glop {
  Bitmap32 image;
  UndoKind kind = UndoKind::kNone;
  // The layer the image was taken from, or kWorkImageIndex for the working image.
  std::int32_t layer_index = 0;
};

inline constexpr std::int32_t kWorkImageIndex = 777;
inline constexpr TColor32 kWorkImageOuterColor = 0x7FFFFFFF;

// Whether the picture has changes to save, with the values the program has always stored.
enum class Modified : int {
  kUntouched = 0,    // nothing opened or saved yet
  kUnchanged = 100,  // as opened or saved
  kChanged = 777,    // changed since
};

class Document {
 public:
  class Edit;

  Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // ---- the working image and its layers ----
  const Bitmap32& WorkImage() const { return work_image_; }
  bool HasPicture() const { return !work_image_.Empty(); }
  const std::vector<BitmapLayer>& Layers() const { return layers_; }
  int Selection() const { return selection_; }  // -1: none
  // The selected layer's bitmap, or the working image when nothing is selected.
  const Bitmap32& EditTarget() const;
  // How the working image is stretched ("Интерполяция"): how the picture is drawn, not what it
  // is, so no edit.
  void SetWorkImageStretchFilter(StretchFilter filter) { work_image_.set_stretch_filter(filter); }

  // The picture without frame. It is not shown, so setting it is no edit: it takes the pixels
  // of the working image or of the edit target (shared), keeping its drawing properties.
  const Bitmap32& BaseImage() const { return base_image_; }
  void CopyWorkImageToBase() { base_image_.AssignPixels(work_image_); }
  void CopyEditTargetToBase() { base_image_.AssignPixels(EditTarget()); }

  // The composed picture at 1:1: the working image, then every visible layer in order with its
  // own draw mode, master alpha and stretch filter. With no visible layer this is the working
  // image itself (its pixels shared, not copied).
  Bitmap32 BuildFlatImage() const;
  // The same picture row by row, for writing it out: composed a band at a time where the
  // layers allow, so that the whole composed picture need not exist at once.
  std::unique_ptr<RowSource> FlatRows() const;

  // ---- frame markers ----
  const std::string& CurrentFrame() const { return current_frame_; }
  void SetCurrentFrame(std::string frame) { current_frame_ = std::move(frame); }
  const std::string& LastFrameKind() const { return last_frame_kind_; }
  void SetLastFrameKind(std::string kind) { last_frame_kind_ = std::move(kind); }

  // ---- undo and redo (one step each) ----
  const Glop& UndoStep() const { return undo_; }
  const Glop& RedoStep() const { return redo_; }
  bool CanUndo() const { return undo_.kind != UndoKind::kNone; }
  bool CanRedo() const { return redo_.kind != UndoKind::kNone; }
  // Called immediately before a command changes the picture.
  void RecordEffectUndo();
  void RecordSizeUndo();
  void RecordCanvasUndo();
  void ClearUndoRedo();
  // "Отменить" and "Повторить": each is one edit.
  void Undo();
  void Redo();

  // Selection none, layers removed, working image := BaseImage, no frame, no undo or redo
  // step: one edit.
  void RemoveFrame();

  // ---- scratch bitmaps of the effects ----
  Bitmap32& DialogBackup() { return dialog_backup_; }
  Bitmap32& AlphaBackup() { return alpha_backup_; }

  // ---- modified state and file names ----
  Modified modified() const { return modified_; }
  bool IsModified() const { return modified_ == Modified::kChanged; }
  void SetModified(Modified value) { modified_ = value; }

  std::string open_file_name;
  std::string save_file_name;
  std::string status_file_name;  // panel 0 of the status bar; "Отменить всё" reloads it

  // ---- the picture worked on elsewhere ----
  // A copy of the picture state (images, layers, selection, frame markers, undo and redo steps,
  // scratch bitmaps, modified state) sharing the pixels, without file names or listeners: a
  // command can run on it on another thread while this document is shown.
  std::unique_ptr<Document> CopyPicture() const;
  // Takes the picture state of `other` (such a copy, after the command) as one edit.
  void AdoptPicture(Document&& other);
  // The number of edits ended so far: while it stays the same, a copy is still this picture.
  std::uint64_t edit_count() const { return edit_count_; }

  // ---- change signal ----
  // Listeners run when an edit ends. The first thing a change does is mark the picture
  // modified.
  using Listener = std::function<void()>;
  int AddChangeListener(Listener listener);
  void RemoveChangeListener(int id);

 private:
  friend class Edit;
  void EndEdit();
  Bitmap32& NamedBitmap(std::int32_t layer_index);
  bool NamesExistingBitmap(std::int32_t layer_index) const;
  void ScaleLayersBack(const Bitmap32& other_image);

  Bitmap32 work_image_;
  std::vector<BitmapLayer> layers_;
  int selection_ = -1;
  Bitmap32 base_image_;
  std::string current_frame_;
  std::string last_frame_kind_ = "NO";
  Glop undo_;
  Glop redo_;
  Bitmap32 dialog_backup_;
  Bitmap32 alpha_backup_;
  Modified modified_ = Modified::kUntouched;
  int open_edits_ = 0;
  std::uint64_t edit_count_ = 0;
  std::vector<std::pair<int, Listener>> listeners_;
  int next_listener_id_ = 1;
};

// A change of the picture. While one is open, the picture is changed through it; when the
// outermost one ends (also by an exception, since the picture may have changed by then), the
// picture is marked modified and the change signal raised once. Edits nest: a command may call
// others that open their own.
class Document::Edit {
 public:
  explicit Edit(Document& document) : doc_(document) { ++doc_.open_edits_; }
  ~Edit() { doc_.EndEdit(); }
  Edit(const Edit&) = delete;
  Edit& operator=(const Edit&) = delete;

  Document& document() { return doc_; }

  Bitmap32& WorkImage() { return doc_.work_image_; }
  // Replaces the working image's size and pixels; its drawing properties stay.
  void SetWorkImagePixels(const Bitmap32& pixels) { doc_.work_image_.AssignPixels(pixels); }
  Bitmap32& EditTarget();
  Bitmap32& BaseImage() { return doc_.base_image_; }

  BitmapLayer& Layer(int index) { return doc_.layers_.at(static_cast<std::size_t>(index)); }
  // Adds a layer on top and returns its index.
  int AddLayer(BitmapLayer layer);
  void ReplaceLayers(std::vector<BitmapLayer> layers);  // selection none
  void RemoveAllLayers();                               // selection none
  // An index that names no layer selects none.
  void SetSelection(int index);
  // Selection none, every layer removed (the view shows the picture as opened).
  void ResetView() { RemoveAllLayers(); }

  // The working image takes the base image's pixels (shared); it keeps its drawing properties.
  void ResetWorkImageToBase() { doc_.work_image_.AssignPixels(doc_.base_image_); }

 private:
  Document& doc_;
};

}  // namespace obramka
