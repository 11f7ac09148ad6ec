// obramka-contactsheet DATA_FOLDER DOCS_FOLDER
//
// Draws docs/frames.png, docs/masks.png and docs/textures.png: every picture of the frame,
// mask and texture catalogs of DATA_FOLDER, category by category, with its file name under it.
// The catalogs are listed and read the way the program lists and reads them.

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTextOption>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/files/picture_files.h"
#include "engine/frames/catalog.h"

namespace obramka {
namespace {

// Builds PNG contact sheets of the catalog pictures under a data folder. Run turns each category
// folder into a Section, Sheet sizes one image to hold every section and draws a title, a heading
// per section and a grid of scaled pictures with file-name captions, and Save writes the result.
// Layout fixes the cell size and column count of one sheet. Failures are thrown and turned into
// exit code 1 in main.
struct Section {
  QString title;
  std::vector<std::filesystem::path> files;
};

struct Layout {
  int cell_width;  // room for one picture
  int cell_height;
  int columns;
};

constexpr int kMargin = 24;
constexpr int kGap = 14;
constexpr int kCaption = 28;
constexpr int kHeading = 34;
const QColor kPaper(0xFF, 0xFF, 0xFF);
const QColor kInk(0x33, 0x2A, 0x22);
const QColor kHeadingInk(0x5A, 0x3A, 0x1A);

QImage ToImage(const Bitmap32& b) {
  QImage image(b.Width(), b.Height(), QImage::Format_ARGB32);
  for (int y = 0; y < b.Height(); ++y) {
    std::memcpy(image.scanLine(y), b.Row(y), static_cast<std::size_t>(b.Width()) * 4);
  }
  return image;
}

QImage Sheet(const QString& title, const std::vector<Section>& sections, const Layout& layout) {
  // For the frame sheet (112-pixel cells, 8 columns): 2*24 + 8*112 + 7*14 = 1042 pixels wide.
  const int width = 2 * kMargin + layout.columns * layout.cell_width + (layout.columns - 1) * kGap;
  int height = 2 * kMargin + kHeading + 8;
  for (const Section& s : sections) {
    // Rows are rounded up, so 10 files in 8 columns take 2; each row is a cell, a caption and a
    // gap tall. The drawing loop must advance y by the same amount, or pictures would run off the
    // sheet.
    int rows = static_cast<int>((s.files.size() + layout.columns - 1) / layout.columns);
    height += kHeading + rows * (layout.cell_height + kCaption + kGap);
  }
  QImage sheet(width, height, QImage::Format_RGB32);
  sheet.fill(kPaper);
  QPainter p(&sheet);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  QFont title_font("DejaVu Sans", 17, QFont::Bold);
  QFont heading_font("DejaVu Sans", 12, QFont::Bold);
  QFont caption_font("DejaVu Sans", 8);
  int y = kMargin;
  p.setFont(title_font);
  p.setPen(kHeadingInk);
  p.drawText(QRect(kMargin, y, width - 2 * kMargin, kHeading), Qt::AlignLeft | Qt::AlignVCenter,
             title);
  y += kHeading + 8;
  for (const Section& s : sections) {
    p.setFont(heading_font);
    p.setPen(kHeadingInk);
    p.drawText(QRect(kMargin, y, width - 2 * kMargin, kHeading), Qt::AlignLeft | Qt::AlignVCenter,
               s.title);
    y += kHeading;
    for (std::size_t i = 0; i < s.files.size(); ++i) {
      int col = static_cast<int>(i % layout.columns);
      int row = static_cast<int>(i / layout.columns);
      int x = kMargin + col * (layout.cell_width + kGap);
      int top = y + row * (layout.cell_height + kCaption + kGap);
      QImage picture = ToImage(LoadThroughPicture(s.files[i]));
      QSize size =
          picture.size().scaled(layout.cell_width, layout.cell_height, Qt::KeepAspectRatio);
      // The scaled size keeps the aspect ratio and is centred in the cell, e.g. a 224x112 picture
      // in a 112x112 cell becomes 112x56, placed 28 pixels down.
      QRect target(x + (layout.cell_width - size.width()) / 2,
                   top + (layout.cell_height - size.height()) / 2, size.width(), size.height());
      p.drawImage(target, picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
      p.setPen(QColor(0xB0, 0xA8, 0x9C));
      // Shrinking by one pixel keeps the outline inside target's last column and row.
      p.drawRect(target.adjusted(0, 0, -1, -1));
      p.setFont(caption_font);
      p.setPen(kInk);
      QString name = QString::fromStdString(s.files[i].filename().string());
      QTextOption caption_option(Qt::AlignHCenter | Qt::AlignTop);
      caption_option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
      // The caption box reaches half a gap beyond each side of the cell, and a long name wraps
      // anywhere when no word boundary fits.
      p.drawText(
          QRectF(x - kGap / 2, top + layout.cell_height + 2, layout.cell_width + kGap, kCaption),
          name, caption_option);
    }
    int rows = static_cast<int>((s.files.size() + layout.columns - 1) / layout.columns);
    y += rows * (layout.cell_height + kCaption + kGap);
  }
  return sheet;
}

std::vector<Section> Sections(const std::filesystem::path& data,
                              const std::vector<CatalogCategory>& categories) {
  std::vector<Section> sections;
  for (const CatalogCategory& c : categories) {
    // The heading is the category caption followed by its folder in parentheses.
    sections.push_back({QString::fromUtf8(c.caption) + "  (" + c.folder + ")",
                        ListCatalogFolder(CategoryFolder(data, c))});
  }
  return sections;
}

void Save(const QImage& sheet, const std::filesystem::path& file) {
  if (!sheet.save(QString::fromStdString(file.string()), "PNG")) {
    throw std::runtime_error("cannot write " + file.string());
  }
}

int Run(int argc, char** argv) {
  // A wrong argument count prints the usage and returns 2, apart from the 1 of a failed run.
  if (argc != 3) {
    std::fprintf(stderr, "usage: obramka-contactsheet DATA_FOLDER DOCS_FOLDER\n");
    return 2;
  }
  const std::filesystem::path data = argv[1];
  const std::filesystem::path docs = argv[2];
  // Creates DOCS_FOLDER and any missing parent folders.
  std::filesystem::create_directories(docs);
  Save(Sheet("Obramka — каталог рамок", Sections(data, FrameCategories()), {112, 112, 8}),
       docs / "frames.png");
  Save(Sheet("Obramka — каталог масок", Sections(data, MaskCategories()), {150, 100, 6}),
       docs / "masks.png");
  // Textures have no categories, so one section lists the whole texture folder.
  Save(Sheet("Obramka — текстуры фона", {{"Textures", ListCatalogFolder(TextureFolder(data))}},
             {112, 112, 8}),
       docs / "textures.png");
  return 0;
}

}  // namespace
}  // namespace obramka

int main(int argc, char** argv) {
  // Drawing text needs no screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  try {
    return obramka::Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "obramka-contactsheet: %s\n", e.what());
    return 1;
  }
}
