#pragma once

// The side panel `SidePanel`, docked at the right of the main window and hidden until a picture
// is open. From the top: the view block "Изображение" (the zoom list `ScaleCombo`, `Fitos`
// "Уместить в окне", `ImageInterpolate` "Интерполяция"), then the frame block "Настройка рамок",
// whose tabs are placed into frame_area().

#include <QDockWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QVBoxLayout;

namespace obramka {

class SidePanel : public QDockWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 304;
  static constexpr int kMinWidth = 171;
  static constexpr int kMaxWidth = 330;

  explicit SidePanel(QWidget* parent = nullptr);

  QComboBox* scale_combo() const { return scale_combo_; }
  QCheckBox* fit_check() const { return fit_check_; }
  QCheckBox* interpolate_check() const { return interpolate_check_; }
  // The frame block ("Настройка рамок"): the frame tabs go into this layout.
  QGroupBox* frame_block() const { return frame_block_; }
  QVBoxLayout* frame_area() const { return frame_area_; }

 signals:
  // Emitted when the panel changes size (the frame catalogs are listed again then).
  void Resized();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QComboBox* scale_combo_;
  QCheckBox* fit_check_;
  QCheckBox* interpolate_check_;
  QGroupBox* frame_block_;
  QVBoxLayout* frame_area_;
};

}  // namespace obramka
