/*
 * Builds the background settings dialog and keeps its whole state in its controls. A FieldBinder
 * makes and reads the swatches and the direction list from BackgroundSpecs, three radio buttons
 * hold the kind, and te_name_ holds the texture file taken from the grid. Settings and SetSettings
 * move a BackgroundSettings out of and into these controls, and ApplyEnableRules then enables only
 * the buttons of the checked kind. Each colour button runs the one shared colour dialog and writes
 * an accepted colour into its swatch.
 */
#include "ui/frames/background_dialog.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "engine/frames/catalog.h"
#include "ui/widgets/thumbnail_grid.h"

namespace obramka {

namespace {

// The button is made without a parent; adding it to the grid gives it one.
QPushButton* ColourButton(const char* object_name) {
  auto* button = new QPushButton("Цвет...");
  button->setObjectName(object_name);
  return button;
}

}  // namespace

// te_name_ starts at the default settings' texture name, so Settings returns that name until a
// texture is taken or SetSettings runs.
BackgroundDialog::BackgroundDialog(const std::filesystem::path& app_folder, QWidget* parent)
    : QDialog(parent), te_name_(BackgroundSettings{}.texture_name) {
  setObjectName("TBackg");
  setWindowTitle("Настройка фона");
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);

  // The kind captions come from the first spec's items. Indices 0 to 2 are at once the caption
  // index, the object name from kBackgroundKindRadios, the button id and the value Settings stores
  // in kind, so all of these must stay in one order.
  const ParamSpec& kind = BackgroundSpecs().front().param;
  auto* group = new QButtonGroup(this);
  for (int i = 0; i < 3; ++i) {
    kinds_[i] = new QRadioButton(QString::fromUtf8(kind.items[static_cast<std::size_t>(i)]));
    kinds_[i]->setObjectName(kBackgroundKindRadios[i]);
    group->addButton(kinds_[i], i);
    grid->addWidget(kinds_[i], i, 0);
  }
  // Solid stays checked until SetSettings or the user picks another kind.
  kinds_[BackgroundSettings::kSolid]->setChecked(true);
  // The button id that idClicked passes is ignored; ApplyEnableRules rereads all three radios.
  connect(group, &QButtonGroup::idClicked, this, &BackgroundDialog::ApplyEnableRules);

  // Make returns the widget bound to that member, and the casts rely on the binder making a
  // ColourSwatch for the colour fields and a QComboBox for the direction.
  solid_ = static_cast<ColourSwatch*>(fields_.Make(&BackgroundSettings::solid_colour));
  solid_button_ = ColourButton("Col");
  grid->addWidget(solid_, 0, 1);
  grid->addWidget(solid_button_, 0, 2);

  from_ = static_cast<ColourSwatch*>(fields_.Make(&BackgroundSettings::gradient_from));
  from_button_ = ColourButton("Col1");
  to_ = static_cast<ColourSwatch*>(fields_.Make(&BackgroundSettings::gradient_to));
  to_button_ = ColourButton("Col2");
  direction_ = static_cast<QComboBox*>(fields_.Make(&BackgroundSettings::gradient_direction));
  grid->addWidget(from_, 1, 1);
  grid->addWidget(from_button_, 1, 2);
  grid->addWidget(to_, 1, 3);
  grid->addWidget(to_button_, 1, 4);
  grid->addWidget(direction_, 1, 5);
  grid->setColumnStretch(6, 1);

  textures_ = new ThumbnailGrid(kTextureCell, Qt::Horizontal);
  textures_->setObjectName("TextureGrid");
  // The grid is one cell high: cell height plus a horizontal scroll bar, both frame edges and 4
  // pixels. For example, a 100-pixel cell, a 16-pixel bar and 1-pixel frames give 100 + 16 + 2 + 4
  // = 122.
  const int scroll_bar = textures_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  textures_->setFixedHeight(textures_->gridSize().height() + scroll_bar +
                            2 * textures_->frameWidth() + 4);
  // At least four cells are visible side by side.
  textures_->setMinimumWidth(4 * textures_->gridSize().width());
  layout->addWidget(textures_);
  textures_->ListFolder(TextureFolder(app_folder));
  // A click, a double click or a press on the grid each store the grid's current file in te_name_.
  connect(textures_, &ThumbnailGrid::ThumbnailClicked, this, &BackgroundDialog::TakeTexture);
  connect(textures_, &ThumbnailGrid::ThumbnailDoubleClicked, this, &BackgroundDialog::TakeTexture);
  connect(textures_, &ThumbnailGrid::GridPressed, this, &BackgroundDialog::TakeTexture);

  colour_dialog_ = new QColorDialog(this);
  colour_dialog_->setObjectName("CD");
  colour_dialog_->setOption(QColorDialog::DontUseNativeDialog);
  // The lambda captures a copy of swatch because a structured binding cannot be captured directly
  // before C++20.
  for (auto [button, swatch] : {std::pair{solid_button_, solid_}, std::pair{from_button_, from_},
                                std::pair{to_button_, to_}}) {
    // The buttons are stored as QWidget*, so they are cast back to reach QPushButton::clicked.
    connect(static_cast<QPushButton*>(button), &QPushButton::clicked, this,
            [this, swatch = swatch] { ChooseColour(swatch); });
  }

  auto* buttons = new QDialogButtonBox;
  QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  ok->setObjectName("OKButton");
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  cancel->setObjectName("CancelButton");
  // OK takes the grid's selection once more before accepting, so a texture selected without one of
  // the grid signals still counts; Cancel leaves te_name_ as the last grid signal set it.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    TakeTexture();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Sets the starting enable state to match the checked solid kind.
  ApplyEnableRules();
}

BackgroundSettings BackgroundDialog::Settings() const {
  BackgroundSettings s;
  // The binder fills the colour and direction fields; kind and texture_name are set here because
  // their controls are not bound.
  fields_.Read(s);
  for (int i = 0; i < 3; ++i) {
    if (kinds_[i]->isChecked()) s.kind = i;
  }
  s.texture_name = te_name_;
  return s;
}

void BackgroundDialog::SetSettings(const BackgroundSettings& settings) {
  fields_.Write(settings);
  // A kind outside 0 to 2 leaves the currently checked radio as it is.
  if (settings.kind >= 0 && settings.kind < 3) kinds_[settings.kind]->setChecked(true);
  te_name_ = settings.texture_name;
  ApplyEnableRules();
}

void BackgroundDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ApplyEnableRules();
}

// Only the controls of the checked kind can be used; the swatches always stay enabled.
void BackgroundDialog::ApplyEnableRules() {
  const bool solid = kinds_[BackgroundSettings::kSolid]->isChecked();
  const bool gradient = kinds_[BackgroundSettings::kGradient]->isChecked();
  solid_button_->setEnabled(solid);
  from_button_->setEnabled(gradient);
  to_button_->setEnabled(gradient);
  direction_->setEnabled(gradient);
  textures_->setEnabled(kinds_[BackgroundSettings::kTexture]->isChecked());
}

void BackgroundDialog::ChooseColour(ColourSwatch* swatch) {
  if (colour_dialog_->exec() == QDialog::Accepted) {
    // The swatch changes only when the colour dialog is accepted; a cancelled dialog leaves it as
    // it was.
    swatch->SetColour(ToWinColor(colour_dialog_->selectedColor().rgb()));
  }
}

void BackgroundDialog::TakeTexture() { te_name_ = textures_->SelectedFile(); }

}  // namespace obramka
