#pragma once

// "JPEG - оптимизация": the picture (`SR`) beside its JPEG-compressed version
// (`DS`), with their sizes (`Source`, `Dest`), the quality (`Compress`), smoothing (`Smooth`)
// and optimised coding (`Optimal`). The controls change nothing until "Просмотр" (`sButton1`)
// compresses in memory, off the window's thread; "Сохранить" (`sButton2`) writes exactly the
// bytes shown, under a name from `SaveJpeg`; "Закрыть" (`sButton3`) closes. The wheel zooms
// both views and a drag moves both. Each opening starts from the picture given; closing lets
// it go.

#include <QDialog>
#include <QPointF>
#include <QString>
#include <memory>
#include <optional>

#include "engine/files/metadata.h"
#include "engine/session/jpeg_optimisation.h"
#include "ui/widgets/picture_pane.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;

namespace obramka {

class JpegCompressor;

// What "Сохранить" asks to be written.
struct JpegSaveRequest {
  QString file_name;                       // agreed to in the save dialog
  std::shared_ptr<const JpegTrial> trial;  // its file is written as it is
};

class JpegOptimisationDialog : public QDialog {
  Q_OBJECT

 public:
  explicit JpegOptimisationDialog(QWidget* parent = nullptr);
  ~JpegOptimisationDialog() override;

  // Shows `picture`, compresses it with the current settings and runs the dialog. Returns the
  // file to write when it was closed with "Сохранить" and a name; `metadata` (the photo's EXIF,
  // XMP and ICC profile) goes into it; `folder` is where the save dialog opens.
  std::optional<JpegSaveRequest> Run(const Bitmap32& picture, const PictureMetadata& metadata,
                                     const QString& folder);

  JpegOptimisationParams Params() const;
  // The compression shown in `DS`, if one has arrived.
  const JpegTrial* shown() const { return shown_.get(); }
  // Whether a compression asked for has not arrived yet.
  bool compressing() const;

  void done(int result) override;

 signals:
  // A compression arrived and is shown.
  void Shown();

 private:
  // "Просмотр" and on opening: compress with the settings the controls hold now.
  void TryToSave();
  void OnCompressed(std::shared_ptr<const JpegTrial> trial);
  void OnSaveClicked();
  // Asks for the name and closes; the caller of Run writes the file.
  void SaveShown();
  void ApplyLook(const PaneLook& look);
  void Zoom(PicturePane* pane, bool towards_user, QPointF at);
  void Drag(QPointF delta);

  JpegCompressor* compressor_;
  PicturePane* source_view_;
  PicturePane* compressed_view_;
  QLabel* source_size_;
  QLabel* compressed_size_;
  QSlider* quality_;
  QSlider* smoothing_;
  QCheckBox* optimal_;
  QPushButton* preview_button_;
  QPushButton* save_button_;

  Bitmap32 picture_;
  std::shared_ptr<const PictureMetadata> metadata_;
  std::shared_ptr<const JpegTrial> shown_;
  PaneLook look_;  // both views look at the same place
  double fit_scale_ = 1;
  QString folder_;
  bool save_when_compressed_ = false;
  std::optional<JpegSaveRequest> save_;
};

}  // namespace obramka
