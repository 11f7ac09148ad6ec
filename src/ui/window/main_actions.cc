/*
 * Builds the main window's commands from one table. CreateActions makes a QAction for each row of
 * kActions, stores it in the MainActions field that row names, and registers it as unavailable.
 * CreateMenus and CreateToolBar then place those same action objects in the menu bar and the tool
 * bar, so a menu item and its tool button share one enabled and checked state. ConnectCommands
 * attaches handlers and availability rules through SetCommand and wires the zoom list, view and
 * side panel signals. RebuildRecentMenu refills the recent files submenu that CreateMenus creates,
 * so CreateActions must come first and CreateMenus before any rebuild.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

#include "ui/window/image_view.h"
#include "ui/window/main_window.h"
#include "ui/window/side_panel.h"

namespace obramka {

namespace {

// A picture from the desktop's icon theme, or Qt's own picture where the theme has none.
QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback) {
  // QIcon::fromTheme gives a null icon when the current theme has no picture by that name; only
  // then is the style's standard pixmap used.
  QIcon icon = QIcon::fromTheme(name);
  return icon.isNull() ? QApplication::style()->standardIcon(fallback) : icon;
}

// One row per command. member is a pointer to a MainActions field, which lets one loop fill every
// named field. shortcut is an empty string, never null, when there is none. A null hint leaves the
// action without a tool tip, and a null icon leaves it without a picture, so fallback is then
// never read.
struct ActionDef {
  QAction* MainActions::*member;
  const char* object_name;
  const char* text;
  const char* shortcut;
  const char* hint;  // the tool button's hint, when the action has one
  const char* icon;
  QStyle::StandardPixmap fallback;
};

// Fills the fallback column of rows whose icon is null; ThemeIcon is never called with it.
constexpr auto kNoIcon = QStyle::SP_CustomBase;

// Row order is the order of the availability_ entries. A hint that differs from the text
// ("Сохранить" against "Сохранить...") is the shorter tool button label. Ctrl+A and Ctrl+F belong
// to the zoom commands, and MainWindow::eventFilter keeps text fields from taking them.
const ActionDef kActions[] = {
    {&MainActions::open, "Open1", "Открыть", "Ctrl+O", "Открыть", "document-open",
     QStyle::SP_DialogOpenButton},
    {&MainActions::save, "Save1", "Сохранить...", "Ctrl+S", "Сохранить", "document-save",
     QStyle::SP_DialogSaveButton},
    {&MainActions::save_as, "N3", "Сохранить как...", "", nullptr, nullptr, kNoIcon},
    {&MainActions::batch, "Batch1", "Пакетная обработка", "", nullptr, nullptr, kNoIcon},
    {&MainActions::jpeg_optimise, "JpegOptimise1", "Оптимизация JPEG", "", nullptr, nullptr,
     kNoIcon},
    {&MainActions::print_setup, "PrintSetup1", "Настройка печати", "", nullptr, nullptr, kNoIcon},
    {&MainActions::print, "Print1", "Печать", "Ctrl+P", "Печать", "document-print",
     QStyle::SP_FileIcon},
    {&MainActions::exit, "N5", "Выход", "F10", nullptr, nullptr, kNoIcon},
    {&MainActions::undo, "Undo1", "Отменить", "Ctrl+Z", "Отменить", "edit-undo",
     QStyle::SP_ArrowBack},
    {&MainActions::redo, "Redo1", "Повторить", "Ctrl+Y", "Повторить", "edit-redo",
     QStyle::SP_ArrowForward},
    {&MainActions::revert, "RevertAll1", "Отменить всё", "", nullptr, nullptr, kNoIcon},
    {&MainActions::copy, "Copy1", "Копировать", "Ctrl+C", "Копировать", "edit-copy",
     QStyle::SP_FileDialogContentsView},
    {&MainActions::copy_all, "CopyAll1", "Копировать всё", "", nullptr, nullptr, kNoIcon},
    {&MainActions::paste, "Paste1", "Вставить как новое", "", "Вставить", "edit-paste",
     QStyle::SP_FileDialogNewFolder},
    {&MainActions::colour_balance, "ColourBalance1", "Цветовой баланс", "", "Цветовой баланс",
     "preferences-desktop-theme", QStyle::SP_DesktopIcon},
    {&MainActions::brightness_contrast, "BrightnessContrast1", "Яркость / контраст", "",
     "Яркость / Контраст", "preferences-desktop-display", QStyle::SP_ComputerIcon},
    {&MainActions::image_size, "ImageSize1", "Размер изображения", "", nullptr, nullptr, kNoIcon},
    {&MainActions::crop, "Crop1", "Обрезать изображение", "", "Обрезать", "edit-cut",
     QStyle::SP_TitleBarNormalButton},
    {&MainActions::rotate_right, "RotateRight1", "На 90° вправо", "", nullptr, nullptr, kNoIcon},
    {&MainActions::rotate_left, "RotateLeft1", "На 90° влево", "", nullptr, nullptr, kNoIcon},
    {&MainActions::rotate_180, "Rotate1801", "На 180°", "", nullptr, nullptr, kNoIcon},
    {&MainActions::mirror, "Mirror1", "Зеркально", "", nullptr, nullptr, kNoIcon},
    {&MainActions::flip_vertical, "FlipVertical1", "Вертикально", "", nullptr, nullptr, kNoIcon},
    {&MainActions::preview_frame, "PreviewFrame1", "Просмотр изменений", "F9", nullptr, nullptr,
     kNoIcon},
    {&MainActions::remove_frame, "RemoveFrame1", "Снять рамку", "Del", nullptr, nullptr, kNoIcon},
    {&MainActions::load_parameters, "LoadParameters1", "Загрузить параметры", "",
     "Загрузить параметры", "document-properties", QStyle::SP_FileDialogDetailedView},
    {&MainActions::spray, "Spray1", "Разбрызгивание", "", nullptr, nullptr, kNoIcon},
    {&MainActions::blur, "Blur1", "Размытие", "", nullptr, nullptr, kNoIcon},
    {&MainActions::mosaic, "Mosaic1", "Мозаика", "", nullptr, nullptr, kNoIcon},
    {&MainActions::relief, "Relief1", "Рельеф", "", nullptr, nullptr, kNoIcon},
    {&MainActions::wave, "Wave1", "Волна", "", nullptr, nullptr, kNoIcon},
    {&MainActions::sepia, "Sepia1", "Эффект сепия", "", nullptr, nullptr, kNoIcon},
    {&MainActions::invert, "Invert1", "Обратить цвета", "", nullptr, nullptr, kNoIcon},
    {&MainActions::greyscale, "Greyscale1", "Сделать чёрно-белым", "", nullptr, nullptr, kNoIcon},
    {&MainActions::shades, "Shades1", "Оттенки одного цвета", "", nullptr, nullptr, kNoIcon},
    {&MainActions::effects_catalog, "EffectsCatalog1", "Каталог эффектов", "", "Каталог эффектов",
     "applications-graphics", QStyle::SP_DirIcon},
    {&MainActions::zoom_100, "Zoom1001", "Масштаб 100%", "Ctrl+A", "Масштаб 100%", "zoom-original",
     QStyle::SP_TitleBarMaxButton},
    {&MainActions::fit_to_window, "FitToWindow1", "Уместить в окне", "Ctrl+F", "Уместить в окне",
     "zoom-fit-best", QStyle::SP_TitleBarMinButton},
    {&MainActions::full_screen, "FullScreen1", "Полноэкранный просмотр", "",
     "Полноэкранный просмотр", "view-fullscreen", QStyle::SP_DesktopIcon},
    {&MainActions::exif_orientation, "ExifOrientation1", "Поворачивать по EXIF", "", nullptr,
     nullptr, kNoIcon},
    {&MainActions::colour_management, "ColourManagement1", "Управление цветом", "", nullptr,
     nullptr, kNoIcon},
    {&MainActions::help, "Help1", "Справка", "F1", nullptr, nullptr, kNoIcon},
    {&MainActions::support, "Support1", "Техническая поддержка", "", nullptr, nullptr, kNoIcon},
    {&MainActions::site, "Site1", "Сайт Obramka", "", nullptr, nullptr, kNoIcon},
    {&MainActions::about, "About1", "О программе", "", nullptr, nullptr, kNoIcon},
};

}  // namespace

void MainWindow::CreateActions() {
  for (const ActionDef& d : kActions) {
    auto* action = new QAction(QString::fromUtf8(d.text), this);
    action->setObjectName(d.object_name);
    // An empty string means no shortcut. This dereference is why the column must never hold
    // nullptr.
    if (*d.shortcut != '\0') action->setShortcut(QKeySequence(d.shortcut));
    if (d.hint != nullptr) action->setToolTip(QString::fromUtf8(d.hint));
    if (d.icon != nullptr) action->setIcon(ThemeIcon(d.icon, d.fallback));
    // Pictures show only on tool buttons, never next to menu items.
    action->setIconVisibleInMenu(false);
    // For example, the first row writes its new action into actions_.open.
    actions_.*d.member = action;
    // Until a window connects it, a command that does not exist yet stays disabled.
    availability_.emplace_back(action, Availability::kUnavailable);
  }
}

// Object names are set on every menu and submenu, as on the actions, so each item can be found by
// name.
void MainWindow::CreateMenus() {
  const MainActions& a = actions_;
  QMenuBar* bar = menuBar();
  auto add_menu = [&](const char* title, const char* name) {
    QMenu* menu = bar->addMenu(QString::fromUtf8(title));
    menu->setObjectName(name);
    return menu;
  };

  QMenu* file = add_menu("Файл", "mnFile");
  file->addActions({a.open, a.save, a.save_as});
  file->addSeparator();
  // The submenu sits between the first separator and "batch". Its pointer is kept because
  // RebuildRecentMenu fills it later.
  actions_.recent = file->addMenu("Недавние файлы");
  actions_.recent->setObjectName("N12");
  file->addActions({a.batch, a.jpeg_optimise, a.print_setup, a.print});
  file->addSeparator();
  file->addAction(a.exit);

  QMenu* edit = add_menu("Правка", "mnEdit");
  edit->addActions({a.undo, a.redo});
  edit->addSeparator();
  edit->addAction(a.revert);
  edit->addSeparator();
  edit->addActions({a.copy, a.copy_all, a.paste});

  QMenu* image = add_menu("Изображение", "mnImage");
  image->addActions({a.colour_balance, a.brightness_contrast, a.image_size, a.crop});
  image->addSeparator();
  // Rotate and flip are nested submenus of the image menu, not top-level menus.
  QMenu* rotate = image->addMenu("Повернуть");
  rotate->setObjectName("mnRotate");
  rotate->addActions({a.rotate_right, a.rotate_left, a.rotate_180});
  QMenu* flip = image->addMenu("Отразить");
  flip->setObjectName("mnFlip");
  flip->addActions({a.mirror, a.flip_vertical});

  QMenu* frames = add_menu("Рамки", "mnFrames");
  frames->addActions({a.preview_frame, a.remove_frame});
  frames->addSeparator();
  frames->addAction(a.load_parameters);

  QMenu* effects = add_menu("Эффекты", "mnEffects");
  effects->addActions({a.spray, a.blur, a.mosaic, a.relief, a.wave});
  effects->addSeparator();
  effects->addActions({a.sepia, a.invert, a.greyscale, a.shades});
  effects->addSeparator();
  effects->addAction(a.effects_catalog);

  QMenu* view = add_menu("Вид", "mnView");
  view->addActions({a.zoom_100, a.fit_to_window});
  view->addSeparator();
  view->addAction(a.full_screen);
  view->addSeparator();
  view->addAction(a.exif_orientation);
  view->addAction(a.colour_management);

  QMenu* help = add_menu("Справка", "mnHelp");
  help->addActions({a.help, a.support, a.site, a.about});

  // Opening a menu brings its items up to date (the clipboard may have changed meanwhile).
  for (QMenu* menu : {file, edit, image, frames, effects, view}) {
    connect(menu, &QMenu::aboutToShow, this, &MainWindow::UpdateActions);
  }
}

// Only rows with an icon appear here, and their hint texts become the button tool tips.
void MainWindow::CreateToolBar() {
  const MainActions& a = actions_;
  QToolBar* bar = addToolBar("Панель инструментов");
  bar->setObjectName("ToolBar1");
  bar->setMovable(false);
  // Fallback and theme icons are drawn at 24 by 24 pixels whatever their own size.
  bar->setIconSize(QSize(24, 24));
  bar->addActions({a.open, a.save, a.print});
  bar->addSeparator();
  bar->addActions({a.undo, a.redo, a.copy, a.paste});
  bar->addSeparator();
  bar->addActions({a.colour_balance, a.brightness_contrast, a.load_parameters, a.effects_catalog});
  bar->addSeparator();
  bar->addActions({a.crop, a.full_screen, a.zoom_100, a.fit_to_window});
}

void MainWindow::RebuildRecentMenu() {
  QMenu* menu = actions_.recent;
  // The actions that addAction created belong to the menu, so clear removes and deletes them;
  // calling this after every change never duplicates entries.
  menu->clear();
  const RecentFiles& recent = session_.recent_files();
  const auto& items = recent.items();
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    QAction* item = menu->addAction(QString::fromStdString(items[static_cast<std::size_t>(i)]));
    // With three files the names are N15, RecentFile1 and RecentFile2.
    item->setObjectName(i == 0 ? "N15" : QString("RecentFile%1").arg(i));
    // The file opened from the list carries the mark.
    item->setCheckable(true);
    // Only the entry whose index equals marked() is ticked.
    item->setChecked(i == recent.marked());
    // The captured index is the position in the list when the menu was built, so the menu must be
    // rebuilt whenever the list changes, as AfterOpen does.
    connect(item, &QAction::triggered, this, [this, i] { OpenRecent(i); });
  }
}

// Commands given no rule take SetCommand's default. Those marked kAlways stay enabled with no
// picture open. UpdateActions then overrides undo, redo, revert and paste by their own tests, so
// paste follows the clipboard despite kAlways.
void MainWindow::ConnectCommands() {
  using A = Availability;
  const MainActions& a = actions_;
  SetCommand(
      a.open, [this] { Open(); }, A::kAlways);
  SetCommand(a.save, [this] { Save(); });
  SetCommand(a.save_as, [this] { SaveAs(); });
  SetCommand(a.jpeg_optimise, [this] { OptimiseJpeg(); });
  SetCommand(
      a.batch, [this] { Batch(); }, A::kAlways);
  SetCommand(
      a.print_setup, [this] { PrintSetup(); }, A::kAlways);
  SetCommand(a.print, [this] { Print(); });
  SetCommand(
      a.exit, [this] { Exit(); }, A::kAlways);
  SetCommand(a.undo, [this] { Undo(); });
  SetCommand(a.redo, [this] { Redo(); });
  SetCommand(a.revert, [this] { Revert(); });
  SetCommand(a.copy, [this] { Copy(); });
  SetCommand(a.copy_all, [this] { CopyAll(); });
  SetCommand(
      a.paste, [this] { PasteAsNew(); }, A::kAlways);
  // Removing the frame changes the picture's size, and this action has no separate view step, so
  // the status bar is refreshed here.
  SetCommand(a.remove_frame, [this] {
    session_.RemoveFrame();
    ShowStatus();  // the picture is back to its size without the frame
  });
  SetCommand(a.zoom_100, [this] { Zoom100(); });
  SetCommand(a.fit_to_window, [this] { FitToWindow(); });
  SetCommand(a.full_screen, [this] { FullScreen(); });
  // Photos opened from now on follow the setting; the open picture stays as it is.
  a.exif_orientation->setCheckable(true);
  SetCommand(
      a.exif_orientation,
      [this] {
        // options_ is written to the program options file by WriteSettings when the window closes.
        options_.exif_orientation = actions_.exif_orientation->isChecked();
        session_.set_exif_orientation(options_.exif_orientation);
      },
      A::kAlways);
  // A photo tagged with a colour profile is shown converted to sRGB; the picture and what is
  // saved stay in the photo's own colours either way.
  a.colour_management->setCheckable(true);
  SetCommand(
      a.colour_management,
      [this] {
        options_.colour_managed_view = actions_.colour_management->isChecked();
        // Only the view's colour profile is changed; the document and its metadata are left as
        // they are.
        UpdateViewProfile();
      },
      A::kAlways);
  SetCommand(
      a.help, [this] { Help(); }, A::kAlways);
  SetCommand(
      a.support, [this] { Support(); }, A::kAlways);
  SetCommand(
      a.site, [this] { Site(); }, A::kAlways);
  SetCommand(
      a.about, [this] { About(); }, A::kAlways);

  // The zoom list reacts to every edit, as the caret rule of ZoomListChanged expects.
  QComboBox* zoom_list = side_panel_->scale_combo();
  // textEdited fires on each keystroke by the user and not on setText, so changes made by the code
  // do not come back here. textActivated covers picking an entry or pressing Enter.
  connect(zoom_list->lineEdit(), &QLineEdit::textEdited, this, &MainWindow::ZoomListChanged);
  connect(zoom_list, &QComboBox::textActivated, this, &MainWindow::ZoomListChanged);
  // The view reports wheel turns and size changes as signals, and the window decides the zoom.
  connect(view_, &ImageView::WheelTurned, this, &MainWindow::WheelZoom);
  connect(view_, &ImageView::Resized, this, &MainWindow::ViewResized);
  // clicked fires only on user clicks, not on setChecked. The constructor therefore calls
  // InterpolationChanged once to apply the initial ticks.
  connect(side_panel_->interpolate_check(), &QCheckBox::clicked, this,
          &MainWindow::InterpolationChanged);
  connect(side_panel_->fit_check(), &QCheckBox::clicked, this, &MainWindow::InterpolationChanged);
}

}  // namespace obramka
