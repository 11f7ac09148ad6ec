#pragma once

// The picture being edited: the working image shown in the view, the layers over it, the
// selected layer, the picture without frame, the frame on it, and the single undo and redo
// steps, each of which keeps a whole picture.
//
// Reading is open to all; changing goes through a Document::Edit, which raises the change
// signal once when it ends, so no change can forget to announce itself. Copies of the picture
// (the base image, the undo steps) share their pixels with it until one of them is written
// (see Bitmap32), so keeping them costs nothing until the picture really changes.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/document/frame_kind.h"
#include "engine/image/bitmap32.h"
#include "engine/image/layer.h"
#include "engine/image/resolution.h"
#include "engine/image/row_source.h"

namespace obramka {

// What an undo step brings back: the target's pixels after an effect ("effect"), the pictures
// and layers of a size change ("size"), the canvas of a rotation ("holst"), or the whole picture
// state after a frame was drawn or taken off or the picture cropped ("picture").
enum class UndoKind { kNone, kEffect, kSize, kCanvas, kPicture };
// "none", "effect", "size", "holst", "picture".
const char* UndoKindName(UndoKind kind);

inline constexpr TColor32 kWorkImageOuterColor = 0x7FFFFFFF;

// The picture: what the view shows and everything the next command builds on. Copies share
// their pixels (see Bitmap32), so a copy of the whole state costs almost nothing.
struct PictureState {
  Bitmap32 work_image;              // the picture under the layers
  std::vector<BitmapLayer> layers;  // drawn over it in order
  int selection = -1;               // the selected layer; -1: none
  Bitmap32 base_image;              // the photo without frame, from which frames are built
  std::optional<FrameKind> frame;   // the frame on the picture, if any
  Resolution resolution = {};       // the resolution it is to print at, when known
};

// One pending undo or redo step: the picture as it was before the command (or after, for a
// redo step), kept whole.
struct UndoStep {
  UndoKind kind = UndoKind::kNone;
  PictureState picture;
};

// The selected layer's bitmap, or the working image when nothing is selected.
const Bitmap32& EditTargetOf(const PictureState& picture);

class Document {
 public:
  class Edit;

  Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // ---- the picture ----
  const PictureState& Picture() const { return state_; }
  const Bitmap32& WorkImage() const { return state_.work_image; }
  bool HasPicture() const { return !state_.work_image.Empty(); }
  const std::vector<BitmapLayer>& Layers() const { return state_.layers; }
  int Selection() const { return state_.selection; }  // -1: none
  // The selected layer's bitmap, or the working image when nothing is selected.
  const Bitmap32& EditTarget() const;
  // The picture without frame; frames are built from it and "Снять рамку" goes back to it.
  const Bitmap32& BaseImage() const { return state_.base_image; }
  // The family of the frame on the picture; none without a frame.
  std::optional<FrameKind> Frame() const { return state_.frame; }
  // The resolution the picture is to print at (unknown unless its file or a command set it).
  const Resolution& PrintResolution() const { return state_.resolution; }
  // How the working image is stretched ("Интерполяция"): how the picture is drawn, not what it
  // is, so no edit.
  void SetWorkImageStretchFilter(StretchFilter filter) {
    state_.work_image.set_stretch_filter(filter);
  }

  // The composed picture at 1:1: the working image, then every visible layer in order with its
  // own draw mode, master alpha and stretch filter. With no visible layer this is the working
  // image itself (its pixels shared, not copied).
  Bitmap32 BuildFlatImage() const;
  // The same picture row by row, for writing it out: composed a band at a time where the
  // layers allow, so that the whole composed picture need not exist at once.
  std::unique_ptr<RowSource> FlatRows() const;

  // ---- undo and redo (one step each) ----
  const std::optional<UndoStep>& PendingUndo() const { return undo_; }
  const std::optional<UndoStep>& PendingRedo() const { return redo_; }
  bool CanUndo() const { return undo_.has_value(); }
  bool CanRedo() const { return redo_.has_value(); }
  // "Отменить" and "Повторить": the step's picture and the present one change places, and the
  // present one becomes the step of the other side. Each is one edit.
  void Undo();
  void Redo();

  // "Снять рамку": the photo without frame, as one undoable command.
  void RemoveFrame();

  // ---- modified state and file names ----
  // Whether the picture has changes that no file holds.
  bool IsModified() const { return modified_; }
  // The picture was written to its file.
  void MarkSaved() { modified_ = false; }

  std::string open_file_name;
  std::string save_file_name;
  std::string status_file_name;  // panel 0 of the status bar; "Отменить всё" reloads it

  // ---- the picture worked on elsewhere ----
  // A copy of the picture state (the picture, the undo and redo steps, the modified state)
  // sharing the pixels, without file names or listeners: a command can run on it on another
  // thread while this document is shown.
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
  // Puts the picture of `step` on, and the present picture into `other` as a step of the same
  // kind: undo and redo are this one exchange in opposite directions.
  void Exchange(std::optional<UndoStep>& step, std::optional<UndoStep>& other);

  PictureState state_;
  std::optional<UndoStep> undo_;
  std::optional<UndoStep> redo_;
  bool modified_ = false;
  int open_edits_ = 0;
  bool keep_unmodified_ = false;
  std::uint64_t edit_count_ = 0;
  std::vector<std::pair<int, Listener>> listeners_;
  int next_listener_id_ = 1;
};

// `picture` becomes the document's picture as a newly opened one: no layers, no frame, the base
// image its copy, unmodified. Undo steps stay, as they do on opening.
void SetNewPicture(Document& document, const Bitmap32& picture);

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

  Bitmap32& WorkImage() { return doc_.state_.work_image; }
  // Replaces the working image's size and pixels; its drawing properties stay.
  void SetWorkImagePixels(const Bitmap32& pixels) { doc_.state_.work_image.AssignPixels(pixels); }
  Bitmap32& EditTarget();
  Bitmap32& BaseImage() { return doc_.state_.base_image; }
  // The base image takes the pixels (shared) of the working image or of the edit target,
  // keeping its drawing properties.
  void CopyWorkImageToBase() { BaseImage().AssignPixels(doc_.WorkImage()); }
  void CopyEditTargetToBase() { BaseImage().AssignPixels(doc_.EditTarget()); }

  BitmapLayer& Layer(int index) { return doc_.state_.layers.at(static_cast<std::size_t>(index)); }
  // Adds a layer on top and returns its index.
  int AddLayer(BitmapLayer layer);
  void ReplaceLayers(std::vector<BitmapLayer> layers);  // selection none
  void RemoveAllLayers();                               // selection none
  // An index that names no layer selects none.
  void SetSelection(int index);
  // Selection none, every layer removed (the view shows the picture as opened).
  void ResetView() { RemoveAllLayers(); }

  // The working image takes the base image's pixels (shared); it keeps its drawing properties.
  void ResetWorkImageToBase() { WorkImage().AssignPixels(doc_.state_.base_image); }

  // The frame on the picture.
  void SetFrame(std::optional<FrameKind> frame) { doc_.state_.frame = frame; }
  // The resolution the picture is to print at.
  void SetResolution(const Resolution& resolution) { doc_.state_.resolution = resolution; }
  // The whole picture at once (a picture read back, a preview put back); the working image
  // keeps its drawing properties.
  void SetPicture(PictureState picture);

  // The picture as it is now becomes the undo step: called by a command before it changes
  // anything. Or the picture as it was before the command, taken beforehand.
  void RecordUndo(UndoKind kind);
  void RecordUndo(UndoKind kind, PictureState before);
  void ClearUndoRedo();
  // The undo and redo steps as they were (a preview that is put back).
  void SetUndoRedo(std::optional<UndoStep> undo, std::optional<UndoStep> redo);

  // The picture this edit leaves is the one its file holds (opening, "Отменить всё"): it does
  // not count as modified.
  void KeepUnmodified() { doc_.keep_unmodified_ = true; }

 private:
  Document& doc_;
};

}  // namespace obramka
