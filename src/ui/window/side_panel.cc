/*
 * Builds the docked side panel as one scrollable column: the view block with the zoom list and the
 * fit and interpolation boxes, then the frame block. The frame block's layout is left empty, and
 * the frame tabs are added to it from outside through frame_area(). The getters hand out the
 * stored widgets so the main window can connect their signals, and each size change is reported
 * through Resized.
 */
#include "ui/window/side_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace obramka {

SidePanel::SidePanel(QWidget* parent) : QDockWidget(parent) {
  setObjectName("SidePanel");
  // With no dock features the user cannot close, move or float the panel, so it stays where the
  // main window docks it.
  setFeatures(QDockWidget::NoDockWidgetFeatures);
  setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  setTitleBarWidget(new QWidget(this));  // no title bar: the panel is part of the window
  setMinimumWidth(kMinWidth);
  setMaximumWidth(kMaxWidth);

  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(4, 4, 4, 4);

  auto* view_block = new QGroupBox("Изображение");
  view_block->setObjectName("ViewBlock");
  auto* view_layout = new QFormLayout(view_block);
  scale_combo_ = new QComboBox;
  scale_combo_->setObjectName("ScaleCombo");
  scale_combo_->setEditable(true);
  // NoInsert keeps typed zooms out of the list, which stays the nine presets; the typed text is
  // handled by the main window.
  scale_combo_->setInsertPolicy(QComboBox::NoInsert);
  scale_combo_->addItems({"25%", "50%", "75%", "100%", "200%", "300%", "400%", "800%", "1600%"});
  scale_combo_->setMaxVisibleItems(9);
  scale_combo_->setEditText("100%");
  view_layout->addRow("Масштаб:", scale_combo_);
  fit_check_ = new QCheckBox("Уместить в окне");
  fit_check_->setObjectName("Fitos");
  // Both boxes start ticked. The interpolation state is applied even before a picture opens, so
  // this starting value holds for the first picture.
  fit_check_->setChecked(true);
  view_layout->addRow(fit_check_);
  interpolate_check_ = new QCheckBox("Интерполяция");
  interpolate_check_->setObjectName("ImageInterpolate");
  interpolate_check_->setChecked(true);
  view_layout->addRow(interpolate_check_);
  layout->addWidget(view_block);

  frame_block_ = new QGroupBox("Настройка рамок");
  frame_block_->setObjectName("FrameBlock");
  frame_area_ = new QVBoxLayout(frame_block_);
  frame_area_->setContentsMargins(2, 2, 2, 2);
  // Stretch factor 1 gives all spare height to the frame block; the view block keeps its natural
  // height.
  layout->addWidget(frame_block_, 1);

  // Tall frame tabs scroll rather than push the window taller than the screen.
  auto* scroll = new QScrollArea;
  // The content follows the viewport's width, and with the horizontal bar off only vertical
  // scrolling remains.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(content);
  setWidget(scroll);
}

void SidePanel::resizeEvent(QResizeEvent* event) {
  // The base class runs first, so listeners of Resized already see the new size.
  QDockWidget::resizeEvent(event);
  emit Resized();
}

}  // namespace obramka
