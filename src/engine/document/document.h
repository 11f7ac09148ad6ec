#pragma once

// The picture being edited: the working image shown in the view, the layers over it, the
// selected layer, the picture without frame, the frame markers, the single undo and redo steps
// and the scratch bitmaps that effects use.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/image/bitmap32.h"
#include "engine/image/layer.h"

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
inline constexpr int kModified = 777;
inline constexpr int kNotModified = 100;
inline constexpr TColor32 kWorkImageOuterColor = 0x7FFFFFFF;

class Document {
 public:
  Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // ---- the working image and its layers ----
  const Bitmap32& WorkImage() const { return work_image_; }
  // For changing the working image. Every change must be announced with NotifyChanged().
  Bitmap32& MutableWorkImage();
  bool HasPicture() const { return !work_image_.Empty(); }
  // Replaces the working image's size and pixels; its drawing properties stay.
  void SetWorkImagePixels(Bitmap32&& pixels);

  const std::vector<BitmapLayer>& Layers() const { return layers_; }
  BitmapLayer& MutableLayer(int index) { return layers_.at(static_cast<std::size_t>(index)); }
  // Adds a layer on top and returns its index.
  int AddLayer(BitmapLayer layer);
  void ReplaceLayers(std::vector<BitmapLayer> layers);  // selection none
  void RemoveAllLayers();                               // selection none

  int Selection() const { return selection_; }  // -1: none
  // Nothing happens when index is already the selection.
  void SetSelection(int index);

  // The selected layer's bitmap, or the working image when nothing is selected.
  const Bitmap32& EditTarget() const;
  Bitmap32& MutableEditTarget();

  // The picture without frame. Copying the working image into it is lazy: both share the
  // pixels until either is changed.
  const Bitmap32& BaseImage() const { return base_follows_work_ ? work_image_ : base_image_; }
  Bitmap32& MutableBaseImage();
  void CopyWorkImageToBase();
  void CopyEditTargetToBase();
  // The working image takes the base image's size and pixels again (sharing them until either
  // changes); its own drawing properties stay.
  void ResetWorkImageToBase();

  // Selection none, every layer removed, scale 1.
  void ResetView();
  // The composed picture at 1:1: the working image, then every visible layer in order with its
  // own draw mode, master alpha and stretch filter. With no visible layer this is the working
  // image itself. The reference stays valid until the next change.
  const Bitmap32& BuildFlatImage();
  void ReleaseFlatImage() { flat_image_.Free(); }
  // Selection none, layers removed, working image := BaseImage, no frame, no undo or redo step.
  void RemoveFrame();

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
  void Undo();
  void Redo();

  // ---- scratch bitmaps of the effects ----
  Bitmap32& DialogBackup() { return dialog_backup_; }
  Bitmap32& AlphaBackup() { return alpha_backup_; }

  // ---- view and state ----
  float Scale() const { return scale_; }
  void SetScale(float scale);

  int Modified() const { return modified_; }
  bool IsModified() const { return modified_ == kModified; }
  void SetModified(int value) { modified_ = value; }

  std::string open_file_name;
  std::string save_file_name;
  std::string status_file_name;  // panel 0 of the status bar; "Отменить всё" reloads it

  // ---- change signal ----
  // Listeners run on every change of the working image's pixels or size and of the scale.
  // The first thing a change does is mark the picture modified.
  using Listener = std::function<void()>;
  int AddChangeListener(Listener listener);
  void RemoveChangeListener(int id);
  void NotifyChanged();

 private:
  // Gives the base image its own pixels before either bitmap changes.
  void DetachBase();
  // For commands that set the base image again when they end: no copy is made meanwhile.
  void ForgetBase();
  Bitmap32& NamedBitmap(std::int32_t layer_index);
  bool NamesExistingBitmap(std::int32_t layer_index) const;
  void ScaleLayersBack(const Bitmap32& other_image);

  Bitmap32 work_image_;
  std::vector<BitmapLayer> layers_;
  int selection_ = -1;
  Bitmap32 base_image_;
  bool base_follows_work_ = false;
  Bitmap32 flat_image_;
  std::string current_frame_;
  std::string last_frame_kind_ = "NO";
  Glop undo_;
  Glop redo_;
  Bitmap32 dialog_backup_;
  Bitmap32 alpha_backup_;
  float scale_ = 1.0f;
  int modified_ = 0;
  std::vector<std::pair<int, Listener>> listeners_;
  int next_listener_id_ = 1;
};

}  // namespace obramka
