#pragma once

// The real main window for the window benchmarks: offscreen, with the build's catalogs, a large
// photo-like picture to open, and errors printed instead of shown.

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/files/codecs/codecs.h"
#include "ui/window/main_window.h"

namespace obramka::bench {

// A 6000 x 4000 photo-like picture: smooth gradients with grain, as a JPEG at quality 90.
inline void WritePhoto(const std::string& path) {
  Bitmap32 b(6000, 4000);
  std::uint32_t grain = 1;
  TColor32* p = b.MutableBits();
  for (int y = 0; y < 4000; ++y) {
    for (int x = 0; x < 6000; ++x, ++p) {
      grain = grain * 1103515245u + 12345u;
      const std::uint32_t g = grain >> 28;
      *p = Argb(255, (x * 255 / 6000 + g) & 0xFF, (y * 255 / 4000 + g) & 0xFF, (128 + g) & 0xFF);
    }
  }
  Bytes bytes;
  EncodeJpeg(b, JpegOptions{.quality = 90}, bytes);
  WriteFileAtomically(path, bytes);
}

// The photo named as the first argument, or one written into `dir` when none is named.
inline std::string PhotoArgument(int argc, char** argv, const QTemporaryDir& dir) {
  if (argc > 1 && argv[1][0] != '\0') return argv[1];  // "" for the made one
  const std::string photo = (dir.path() + "/photo.jpg").toStdString();
  WritePhoto(photo);
  return photo;
}

// A classic frame tile of the build's catalog.
inline std::string CatalogTile() { return std::string(OBRAMKA_BIN_DIR) + "/Data/Gold/Барокко.png"; }

// The main window at 1280 x 860, shown, its messages printed instead of asked.
inline void ShowWindow(MainWindow& w) {
  w.prompts().show_error = [](const QString& text) {
    std::fprintf(stderr, "error: %s\n", qPrintable(text));
  };
  w.prompts().show_message = w.prompts().show_error;
  w.resize(1280, 860);
  w.show();
  QApplication::processEvents();
}

// The build's catalogs linked into the folder the window keeps its settings files in.
inline void LinkCatalogs(const QTemporaryDir& dir) {
  for (const char* folder : {"Data", "Masks", "Textures"}) {
    std::filesystem::create_directory_symlink(std::string(OBRAMKA_BIN_DIR) + "/" + folder,
                                              dir.path().toStdString() + "/" + folder);
  }
}

}  // namespace obramka::bench
