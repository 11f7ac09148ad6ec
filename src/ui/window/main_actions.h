#pragma once

// Every command of the main window as one QAction, shared by its menu item and its tool button
// (text, shortcut, hint, icon). The frame, effect and adjustment commands are connected by
// their own windows through MainWindow::SetCommand.

class QAction;
class QMenu;

namespace obramka {

struct MainActions {
  // "Файл"
  QAction* open = nullptr;
  QAction* save = nullptr;
  QAction* save_as = nullptr;
  QMenu* recent = nullptr;  // "Недавние файлы"
  QAction* batch = nullptr;
  QAction* jpeg_optimise = nullptr;
  QAction* print_setup = nullptr;
  QAction* print = nullptr;
  QAction* exit = nullptr;
  // "Правка"
  QAction* undo = nullptr;
  QAction* redo = nullptr;
  QAction* revert = nullptr;
  QAction* copy = nullptr;
  QAction* copy_all = nullptr;
  QAction* paste = nullptr;
  // "Изображение"
  QAction* colour_balance = nullptr;
  QAction* brightness_contrast = nullptr;
  QAction* image_size = nullptr;
  QAction* crop = nullptr;
  QAction* rotate_right = nullptr;
  QAction* rotate_left = nullptr;
  QAction* rotate_180 = nullptr;
  QAction* mirror = nullptr;
  QAction* flip_vertical = nullptr;
  // "Рамки"
  QAction* preview_frame = nullptr;
  QAction* remove_frame = nullptr;
  QAction* load_parameters = nullptr;
  // "Эффекты"
  QAction* spray = nullptr;
  QAction* blur = nullptr;
  QAction* mosaic = nullptr;
  QAction* relief = nullptr;
  QAction* wave = nullptr;
  QAction* sepia = nullptr;
  QAction* invert = nullptr;
  QAction* greyscale = nullptr;
  QAction* shades = nullptr;
  QAction* effects_catalog = nullptr;
  // "Вид"
  QAction* zoom_100 = nullptr;
  QAction* fit_to_window = nullptr;
  QAction* full_screen = nullptr;
  QAction* exif_orientation = nullptr;   // checkable
  QAction* colour_management = nullptr;  // checkable
  // "Справка"
  QAction* help = nullptr;
  QAction* support = nullptr;
  QAction* site = nullptr;
  QAction* about = nullptr;
};

}  // namespace obramka
