/*
 * Builds the frame block's page control: five tabs added in FrameKind order, each a form whose
 * value rows come from a FieldBinder over that family's parameter struct, with buttons that only
 * emit the panel's signals. Each binder's change is forwarded as the one Changed signal. The Build
 * methods record the check boxes' enable rules, which are re-run on every toggle and after Write.
 * Read and Write move all five tabs' values to and from a FramePanelState, and the panel refits
 * its fixed height whenever the active tab changes.
 */
#include "ui/frames/frame_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QIcon>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolButton>
#include <algorithm>
#include <initializer_list>

#include "engine/frames/frame_progress.h"
#include "ui/widgets/named_child.h"

namespace obramka {

namespace {

// An empty bar from 0 to `maximum` with no percentage text; each family passes its own progress
// maximum, so the bar counts that family's render steps.
QProgressBar* MakeProgressBar(const char* object_name, int maximum) {
  auto* bar = new QProgressBar;
  bar->setObjectName(object_name);
  bar->setRange(0, maximum);
  bar->setValue(0);
  bar->setTextVisible(false);
  return bar;
}

// Every tab's form uses these margins and spacing, and fields stretch to take the width the side
// panel leaves after the captions.
QFormLayout* NewForm(QWidget* page) {
  auto* form = new QFormLayout(page);
  form->setContentsMargins(6, 6, 6, 6);
  form->setVerticalSpacing(5);
  form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
  // The side panel may be as narrow as 171 pixels: a field that does not fit goes under its
  // caption.
  form->setRowWrapPolicy(QFormLayout::WrapLongRows);
  return form;
}

}  // namespace

// The tabs must be added in FrameKind order, because kind(), SetKind and the per-kind arrays all
// treat the tab index as the kind. The Build calls also fill enable_rules_, so the rules can only
// be connected and applied after all five pages exist.
FramePanel::FramePanel(QWidget* parent) : QTabWidget(parent) {
  setObjectName("FrameTabs");
  // The five tabs share one row in the side panel's width.
  QFont small = tabBar()->font();
  // Shrinking the tab font to 85% of its size, together with the tight padding below, lets all
  // five captions fit without scrolling in most widths; the scroll buttons cover narrower ones.
  small.setPointSizeF(small.pointSizeF() * 0.85);
  tabBar()->setFont(small);
  tabBar()->setStyleSheet(
      "QTabBar::tab { padding: 3px 4px; border: 1px solid #a8a8a8; border-bottom: none;"
      " border-top-left-radius: 3px; border-top-right-radius: 3px; background: #dcdcdc;"
      " margin-top: 2px; }"
      "QTabBar::tab:selected { background: #f6f6f6; margin-top: 0px; }");
  setUsesScrollButtons(true);
  addTab(BuildClassic(), "Классика");
  addTab(BuildOval(), "Овальные");
  addTab(BuildMask(), "Маски");
  addTab(BuildBorder(), "Границы");
  addTab(BuildComplex(), "Сложные");
  classic_.OnChanged([this] { emit Changed(); });
  oval_.OnChanged([this] { emit Changed(); });
  mask_.OnChanged([this] { emit Changed(); });
  border_.OnChanged([this] { emit Changed(); });
  complex_.OnChanged([this] { emit Changed(); });
  // Any rule's check box re-runs every rule, not just its own; the call after the loop sets the
  // initial enabled states from the check boxes' starting values.
  for (const EnableRule& rule : enable_rules_) {
    connect(rule.check, &QCheckBox::toggled, this, &FramePanel::ApplyEnableRules);
  }
  ApplyEnableRules();
  // Connected after the tabs were added, so adding them triggers no refit; the direct call then
  // sizes the panel for the first tab.
  connect(this, &QTabWidget::currentChanged, this, &FramePanel::FitHeightToTab);
  FitHeightToTab();
}

QAbstractButton* FramePanel::MakeButton(const char* object_name, const QString& text) {
  auto* button = new QPushButton(text);
  button->setObjectName(object_name);
  return button;
}

QAbstractButton* FramePanel::MakeColourButton(const char* object_name, FrameKind kind) {
  auto* button = new QToolButton;
  button->setObjectName(object_name);
  button->setText("...");
  button->setToolTip("Выбрать цвет");
  // The captured kind lets one ColourClicked signal serve the colour buttons of all three tabs
  // that have one.
  connect(button, &QToolButton::clicked, this, [this, kind] { emit ColourClicked(kind); });
  return button;
}

QAbstractButton* FramePanel::MakePickButton(const char* object_name) {
  auto* button = new QToolButton;
  button->setObjectName(object_name);
  const QIcon icon = QIcon::fromTheme("color-select-symbolic");
  // When the platform theme has no such icon, the button shows "+" instead.
  if (icon.isNull()) {
    button->setText("+");
  } else {
    button->setIcon(icon);
  }
  button->setToolTip("Взять цвет с изображения");
  connect(button, &QToolButton::clicked, this, &FramePanel::PickClicked);
  return button;
}

void FramePanel::AddTabButtons(QFormLayout* form, FrameKind kind, const char* apply_name,
                               const char* save_name, bool bold_apply) {
  // Only "Классика" passes bold_apply as true; the other tabs use the default false.
  QAbstractButton* apply = MakeButton(apply_name, "Применить");
  if (bold_apply) {
    QFont bold = apply->font();
    bold.setBold(true);
    apply->setFont(bold);
  }
  connect(apply, &QAbstractButton::clicked, this, [this, kind] { emit ApplyClicked(kind); });
  // MakeButton always creates a QPushButton, so the downcast matches the object it returns.
  auto* save = static_cast<QPushButton*>(MakeButton(save_name, "Сохранить параметры"));
  connect(save, &QAbstractButton::clicked, this, [this, kind] { emit SaveClicked(kind); });
  // Each of the five Build methods calls this once, so every entry of save_buttons_ is filled by
  // the end of the constructor.
  save_buttons_[static_cast<std::size_t>(kind)] = save;
  form->addRow(apply);
  form->addRow(save);
}

QWidget* FramePanel::BuildClassic() {
  using P = ClassicFrameParams;
  auto* page = new QWidget;
  QFormLayout* form = NewForm(page);
  classic_.AddRow(form, &P::frame_width_percent);
  classic_.AddRow(form, &P::gap_percent);
  QAbstractButton* background = MakeButton("ClassicBackground", "Настройка фона");
  background->setToolTip("Действует только при отдалении изображения");
  connect(background, &QAbstractButton::clicked, this, &FramePanel::BackgroundClicked);
  form->addRow("Фон внутри рамки", background);
  auto* contour = static_cast<QCheckBox*>(classic_.AddRow(form, &P::contour));
  QWidget* width = classic_.AddRow(form, &P::contour_width_fifths);
  QWidget* gap = classic_.AddRow(form, &P::contour_gap_fifths);
  QAbstractButton* colour = MakeColourButton("SBut", FrameKind::kClassic);
  QAbstractButton* pick = MakePickButton("PBut");
  // Index 0 is FrameKind::kClassic; "Маски" and "Границы" fill indexes 2 and 3, and indexes 1 and
  // 4 stay nullptr.
  contour_swatches_[0] =
      static_cast<ColourSwatch*>(classic_.AddRow(form, &P::contour_colour, {colour, pick}));
  // The contour's check box enables its fields, swatch and buttons.
  enable_rules_.push_back({contour, true, {width, gap, contour_swatches_[0], colour, pick}});
  AddTabButtons(form, FrameKind::kClassic, "ClassicApply", "Button8", true);
  return page;
}

QWidget* FramePanel::BuildOval() {
  auto* page = new QWidget;
  QFormLayout* form = NewForm(page);
  oval_.AddRow(form, &OvalFrameParams::ring_percent);
  // The fill-kind list joins the lists ResetLists sets back to their first entry.
  reset_lists_.push_back(static_cast<QComboBox*>(oval_.AddRow(form, &OvalFrameParams::fill_kind)));
  auto* sample = new QToolButton;
  sample->setObjectName("OvalSample");
  sample->setText("Из рамки");
  sample->setToolTip("Взять цвет из выбранной рамки");
  connect(sample, &QToolButton::clicked, this, &FramePanel::SampleClicked);
  // The oval background swatch has a colour button and "Из рамки" beside it, but no pick button.
  oval_background_ = static_cast<ColourSwatch*>(
      oval_.AddRow(form, &OvalFrameParams::background_colour,
                   {MakeColourButton("OvalColour", FrameKind::kOval), sample}));
  oval_progress_ = MakeProgressBar("OvalProgress", kOvalProgressMax);
  form->addRow(oval_progress_);
  AddTabButtons(form, FrameKind::kOval, "OvalApply", "Button4");
  return page;
}

QWidget* FramePanel::BuildMask() {
  auto* page = new QWidget;
  QFormLayout* form = NewForm(page);
  QAbstractButton* background = MakeButton("Button1", "Настроить фон");
  connect(background, &QAbstractButton::clicked, this, &FramePanel::BackgroundClicked);
  form->addRow("Выбор фона под маской", background);
  using P = MaskFrameParams;
  mask_.AddRow(form, &P::opacity_percent);
  reset_lists_.push_back(static_cast<QComboBox*>(mask_.AddRow(form, &P::mask_effect)));
  auto* contour = static_cast<QCheckBox*>(mask_.AddRow(form, &P::contour));
  QWidget* width = mask_.AddRow(form, &P::contour_width);
  QAbstractButton* colour = MakeColourButton("SpeedButton3", FrameKind::kMask);
  QAbstractButton* pick = MakePickButton("SpeedButton4");
  contour_swatches_[2] =
      static_cast<ColourSwatch*>(mask_.AddRow(form, &P::contour_colour, {colour, pick}));
  // Here the swatch itself stays enabled: only the width and the two buttons follow.
  enable_rules_.push_back({contour, true, {width, colour, pick}});
  // An effect on a large mask takes a moment too; the bar shows the render is under way.
  mask_progress_ = MakeProgressBar("MaskProgress", kMaskProgressMax);
  form->addRow(mask_progress_);
  AddTabButtons(form, FrameKind::kMask, "Button13", "Button14");
  return page;
}

QWidget* FramePanel::BuildBorder() {
  auto* page = new QWidget;
  QFormLayout* form = NewForm(page);
  using P = BorderParams;
  border_.AddRow(form, &P::side_margin_percent);
  border_.AddRow(form, &P::top_margin_percent);
  QAbstractButton* background = MakeButton("BorderBackground", "Настройка наполнения");
  connect(background, &QAbstractButton::clicked, this, &FramePanel::BackgroundClicked);
  form->addRow("Наполнение границ", background);
  border_.AddRow(form, &P::relief);
  border_.AddRow(form, &P::inner_contour);
  border_.AddRow(form, &P::outer_contour);
  border_.AddRow(form, &P::contour_percent);
  // The border contour has no check box, so its swatch and buttons are not tied to any enable
  // rule.
  contour_swatches_[3] = static_cast<ColourSwatch*>(border_.AddRow(
      form, &P::contour_colour,
      {MakeColourButton("BorderColour", FrameKind::kBorder), MakePickButton("BorderPick")}));
  AddTabButtons(form, FrameKind::kBorder, "BorderApply", "Button12");
  return page;
}

QWidget* FramePanel::BuildComplex() {
  auto* page = new QWidget;
  QFormLayout* form = NewForm(page);
  using P = ComplexFrameParams;
  reset_lists_.push_back(static_cast<QComboBox*>(complex_.AddRow(form, &P::shape)));
  QAbstractButton* background = MakeButton("Button9", "Настройка фона");
  connect(background, &QAbstractButton::clicked, this, &FramePanel::BackgroundClicked);
  form->addRow("Фон за рамкой", background);
  auto* from_frame = static_cast<QCheckBox*>(complex_.AddRow(form, &P::colour_from_frame));
  // The colour taken from the frame leaves no background to set.
  enable_rules_.push_back({from_frame, false, {background}});
  complex_.AddRow(form, &P::band_percent);
  complex_.AddRow(form, &P::margin_percent);
  complex_progress_ = MakeProgressBar("PRGS", kComplexProgressMax);
  form->addRow(complex_progress_);
  AddTabButtons(form, FrameKind::kComplex, "Button2", "Button6");
  return page;
}

void FramePanel::Read(FramePanelState& state) const {
  classic_.Read(state.classic);
  oval_.Read(state.oval);
  mask_.Read(state.mask);
  // Reading the binder writes over the whole border struct, so the shape already in `state` is
  // saved first and put back afterwards.
  const int shape = state.border.shape;  // the hidden shape list has no control
  border_.Read(state.border);
  state.border.shape = shape;
  complex_.Read(state.complex);
}

void FramePanel::Write(const FramePanelState& state) {
  classic_.Write(state.classic);
  oval_.Write(state.oval);
  mask_.Write(state.mask);
  border_.Write(state.border);
  complex_.Write(state.complex);
  // The rules are re-run here so the enabled widgets match the check box values just written,
  // without relying on toggled signals from the binders.
  ApplyEnableRules();
}

void FramePanel::ApplyEnableRules() {
  for (const EnableRule& rule : enable_rules_) {
    const bool ticked = rule.check->isChecked();
    // The widget is enabled when the tick matches `enables`. For example, with "Классика"'s
    // contour unticked, false != true leaves the width, gap, swatch and both buttons disabled.
    for (QWidget* widget : rule.widgets) widget->setEnabled(ticked == rule.enables);
  }
}

void FramePanel::FitHeightToTab() {
  // currentIndex() is -1 when no tab is current; clamping to 0 keeps the array lookup in range.
  const int index = std::max(0, currentIndex());
  const int extra = index == static_cast<int>(FrameKind::kMask) ? 20 : 30;
  // For example, "Маски" (index 2) gives 265 + 20 = 285 and "Классика" gives 300 + 30 = 330. The
  // tab row's hint plus 4 plus the page's minimum hint wins instead when it is larger, so a
  // wrapped form is never clipped.
  const int designed = kContentHeights[static_cast<std::size_t>(index)] + extra;
  int needed = tabBar()->sizeHint().height() + 4;
  if (QWidget* page = currentWidget()) needed += page->minimumSizeHint().height();
  setFixedHeight(std::max(designed, needed));
}

void FramePanel::ResetLists() {
  // Only the oval fill kind, mask effect and complex shape lists are registered here.
  for (QComboBox* list : reset_lists_) list->setCurrentIndex(0);
}

ColourSwatch* FramePanel::contour_swatch(FrameKind kind) const {
  // nullptr for FrameKind::kOval and FrameKind::kComplex, whose entries are never set.
  return contour_swatches_[static_cast<std::size_t>(kind)];
}

QPushButton* FramePanel::save_button(FrameKind kind) const {
  return save_buttons_[static_cast<std::size_t>(kind)];
}

QProgressBar* FramePanel::progress(FrameKind kind) const {
  // Only these three families render with a progress bar; "Классика" and "Границы" get nullptr.
  if (kind == FrameKind::kOval) return oval_progress_;
  if (kind == FrameKind::kComplex) return complex_progress_;
  if (kind == FrameKind::kMask) return mask_progress_;
  return nullptr;
}

}  // namespace obramka
