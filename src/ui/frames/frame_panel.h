#pragma once

// The frame block's page control: one tab per frame family, "Классика", "Овальные", "Маски",
// "Границы", "Сложные", in that order (the tab index is the FrameKind). Each tab's number
// fields, lists, check boxes and swatches are made from the family's parameter table; the
// buttons beside them only announce what was pressed, and FrameCommands acts on it. The panel
// keeps the enable rules of its check boxes and sizes itself to the active tab.

#include <QTabWidget>
#include <array>
#include <vector>

#include "engine/frames/frame_params.h"
#include "ui/widgets/field_binder.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QProgressBar;
class QPushButton;

namespace obramka {

class FramePanel : public QTabWidget {
  Q_OBJECT

 public:
  // The designed height of each tab's content; the page control is that plus its tab row.
  static constexpr std::array<int, 5> kContentHeights = {300, 190, 265, 297, 265};

  explicit FramePanel(QWidget* parent = nullptr);

  FrameKind kind() const { return static_cast<FrameKind>(currentIndex()); }
  void SetKind(FrameKind kind) { setCurrentIndex(static_cast<int>(kind)); }

  // The controls of the five tabs into `state`, and back (the enable rules follow the check
  // boxes as if they had been clicked). The catalog choices and the background are not here.
  void Read(FramePanelState& state) const;
  void Write(const FramePanelState& state);

  // The page control's height for the active tab: the content's designed height plus 30 (20 on
  // "Маски"), or more when the content needs it.
  void FitHeightToTab();
  // "Эффекты маски", "Тип наполнения рамки" and "Форма рамки" back to their first entries.
  void ResetLists();

  // The contour swatch of "Классика", "Маски" or "Границы"; nullptr for the other tabs.
  ColourSwatch* contour_swatch(FrameKind kind) const;
  ColourSwatch* oval_background() const { return oval_background_; }
  // "Сохранить параметры" of a tab.
  QPushButton* save_button(FrameKind kind) const;
  // The progress bars of "Овальные" (0..13), "Маски" (0..4) and "Сложные" (0..11); nullptr for
  // the others.
  QProgressBar* progress(FrameKind kind) const;

 signals:
  void ApplyClicked(FrameKind kind);   // "Применить" of that tab
  void SaveClicked(FrameKind kind);    // "Сохранить параметры" of that tab
  void BackgroundClicked();            // any tab's button that opens the background dialog
  void ColourClicked(FrameKind kind);  // the colour button beside a tab's swatch
  void PickClicked();                  // a pick button: the colour-pick tool
  void SampleClicked();                // "Овальные": the colour from the frame picture
  void Changed();                      // any control changed its value

 private:
  QWidget* BuildClassic();
  QWidget* BuildOval();
  QWidget* BuildMask();
  QWidget* BuildBorder();
  QWidget* BuildComplex();
  // The tab's "Применить" and "Сохранить параметры" at the bottom of `form`.
  void AddTabButtons(QFormLayout* form, FrameKind kind, const char* apply_name,
                     const char* save_name, bool bold_apply = false);
  QAbstractButton* MakeButton(const char* object_name, const QString& text);
  QAbstractButton* MakeColourButton(const char* object_name, FrameKind kind);
  QAbstractButton* MakePickButton(const char* object_name);
  void ApplyEnableRules();

  // What a check box enables (or, with `enables` false, disables): widgets of its tab.
  struct EnableRule {
    QCheckBox* check;
    bool enables;
    std::vector<QWidget*> widgets;
  };

  FieldBinder<ClassicFrameParams> classic_{ClassicFrameSpecs()};
  FieldBinder<OvalFrameParams> oval_{OvalFrameSpecs()};
  FieldBinder<MaskFrameParams> mask_{MaskFrameSpecs()};
  FieldBinder<BorderParams> border_{BorderSpecs()};
  FieldBinder<ComplexFrameParams> complex_{ComplexFrameSpecs()};
  std::array<ColourSwatch*, 5> contour_swatches_ = {};
  std::array<QPushButton*, 5> save_buttons_ = {};
  ColourSwatch* oval_background_ = nullptr;
  QProgressBar* oval_progress_ = nullptr;
  QProgressBar* mask_progress_ = nullptr;
  QProgressBar* complex_progress_ = nullptr;
  std::vector<EnableRule> enable_rules_;
  // The lists set back to their first entry when the main window is activated again.
  std::vector<QComboBox*> reset_lists_;
};

}  // namespace obramka
