#include "engine/document/document.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/error.h"
#include "support/test_support.h"

namespace obramka {
namespace {

using testing::MakeBitmap;
using testing::SamePixels;
using testing::SolidBitmap;

constexpr TColor32 kRed = 0xFFFF0000;
constexpr TColor32 kBlue = 0xFF0000FF;
constexpr TColor32 kGreen = 0xFF00FF00;

// A document holding a w x h picture of one colour, opened as a file would be.
void Open(Document& doc, int w, int h, TColor32 c) {
  testing::OpenPicture(doc, SolidBitmap(w, h, c));
}

BitmapLayer Layer(Bitmap32 bitmap, FloatRect where) {
  BitmapLayer layer;
  layer.bitmap = std::move(bitmap);
  layer.bitmap.set_draw_mode(DrawMode::kBlend);
  layer.location = where;
  return layer;
}

// Stands in for an effect: records its undo step and changes the edit target.
void PaintEditTarget(Document& doc, TColor32 c) {
  Document::Edit edit(doc);
  edit.RecordUndo(UndoKind::kEffect);
  edit.EditTarget().Clear(c);
}

UndoKind PendingUndoKind(const Document& doc) {
  return doc.PendingUndo() ? doc.PendingUndo()->kind : UndoKind::kNone;
}

TEST(Document, FlatImageIsTheWorkImageWithoutLayers) {
  Document doc;
  Open(doc, 3, 2, kRed);
  EXPECT_TRUE(doc.BuildFlatImage().SharesPixelsWith(doc.WorkImage()));
}

TEST(Document, FlatImageDrawsVisibleLayersInOrderWithTheirModes) {
  Document doc;
  Open(doc, 3, 2, kRed);
  Document::Edit(doc).AddLayer(
      Layer(SolidBitmap(1, 1, 0x80000000 | (kBlue & 0xFFFFFF)), {1, 0, 2, 1}));
  BitmapLayer hidden = Layer(SolidBitmap(3, 2, kGreen), {0, 0, 3, 2});
  hidden.visible = false;
  Document::Edit(doc).AddLayer(std::move(hidden));
  Bitmap32 opaque = SolidBitmap(1, 1, kGreen);
  BitmapLayer top = Layer(std::move(opaque), {2, 1, 3, 2});
  top.bitmap.set_draw_mode(DrawMode::kOpaque);
  Document::Edit(doc).AddLayer(std::move(top));
  // Half-transparent blue over red at (1, 0): red ((0-255)*128 + 255*256 + 128) >> 8 = 128,
  // blue likewise 128, alpha ((128-255)*128 + 255*256 + 128) >> 8 = 192.
  EXPECT_TRUE(SamePixels(MakeBitmap(3, 2, {kRed, 0xC0800080, kRed, kRed, kRed, kGreen}),
                         doc.BuildFlatImage()));
}

// Every pixel different, alpha too.
Bitmap32 Varied(int w, int h, std::uint32_t seed) {
  Bitmap32 b(w, h);
  TColor32* p = b.MutableBits();
  for (std::size_t i = 0; i < b.PixelCount(); ++i) {
    p[i] = static_cast<TColor32>((i + seed) * 2654435761u);
  }
  return b;
}

// Writers read the composed picture row by row; each row must be the flat image's, whatever
// the layers and wherever a band of rows begins and ends.
TEST(Document, FlatRowsAreTheFlatImageRowByRow) {
  struct Case {
    const char* name;
    std::vector<BitmapLayer> layers;
  };
  auto translucent = [](int w, int h, std::uint32_t seed) {
    Bitmap32 b = Varied(w, h, seed);
    b.set_draw_mode(DrawMode::kBlend);
    return b;
  };
  std::vector<Case> cases;
  cases.push_back({"no layer", {}});
  cases.push_back({"layers across band edges and beyond the picture",
                   {Layer(translucent(50, 90, 1), {-10, 60, 40, 150}),
                    Layer(translucent(30, 200, 2), {20, -30, 50, 170})}});
  BitmapLayer hidden = Layer(translucent(70, 130, 3), {0, 0, 70, 130});
  hidden.visible = false;
  cases.push_back({"a hidden layer", {}});
  cases.back().layers.push_back(std::move(hidden));
  cases.push_back({"a stretched layer over one at its own size",
                   {Layer(translucent(20, 20, 4), {5, 5, 25, 25}),
                    Layer(translucent(10, 10, 5), {0, 0, 60, 100})}});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document doc;
    Document::Edit(doc).SetWorkImagePixels(Varied(70, 130, 9));
    Document::Edit(doc).ReplaceLayers(std::move(c.layers));
    const Bitmap32 flat = doc.BuildFlatImage();
    const std::unique_ptr<RowSource> rows = doc.FlatRows();
    ASSERT_EQ(rows->Width(), 70);
    ASSERT_EQ(rows->Height(), 130);
    // Top to bottom as writers read, then bottom to top as the BMP writer would.
    for (int pass = 0; pass < 2; ++pass) {
      for (int i = 0; i < 130; ++i) {
        const int y = pass == 0 ? i : 129 - i;
        ASSERT_EQ(std::memcmp(rows->Row(y), flat.Row(y), 70 * sizeof(TColor32)), 0) << "row " << y;
      }
    }
  }
}

TEST(Document, BaseImageKeepsItsPixelsWhenTheWorkImageChanges) {
  Document doc;
  Open(doc, 3, 2, kRed);
  Document::Edit(doc).WorkImage().Clear(kBlue);
  EXPECT_TRUE(SamePixels(SolidBitmap(3, 2, kRed), doc.BaseImage()));
  Document::Edit(doc).CopyWorkImageToBase();
  EXPECT_TRUE(SamePixels(SolidBitmap(3, 2, kBlue), doc.BaseImage()));
}

TEST(Document, EffectUndoAndRedoAlternateAndRefreshTheBaseImage) {
  Document doc;
  Open(doc, 3, 2, kRed);
  PaintEditTarget(doc, kBlue);
  EXPECT_STREQ(UndoKindName(PendingUndoKind(doc)), "effect");

  const TColor32 expected[] = {kRed, kBlue, kRed};
  for (TColor32 c : expected) {
    if (doc.CanUndo()) {
      doc.Undo();
      EXPECT_FALSE(doc.CanUndo());
      EXPECT_TRUE(doc.CanRedo());
    } else {
      doc.Redo();
      EXPECT_TRUE(doc.CanUndo());
      EXPECT_FALSE(doc.CanRedo());
    }
    EXPECT_TRUE(SamePixels(SolidBitmap(3, 2, c), doc.WorkImage()));
    EXPECT_TRUE(SamePixels(doc.WorkImage(), doc.BaseImage()));
  }
}

TEST(Document, EffectOnTheSelectedLayerIsUndoneOnThatLayerOnly) {
  Document doc;
  Open(doc, 4, 4, kRed);
  int photo = Document::Edit(doc).AddLayer(Layer(SolidBitmap(2, 2, kGreen), {1, 1, 3, 3}));
  Document::Edit(doc).SetSelection(photo);
  PaintEditTarget(doc, kBlue);
  EXPECT_TRUE(SamePixels(SolidBitmap(4, 4, kRed), doc.WorkImage()));
  doc.Undo();
  EXPECT_TRUE(SamePixels(SolidBitmap(2, 2, kGreen), doc.Layers()[0].bitmap));
  EXPECT_TRUE(SamePixels(SolidBitmap(4, 4, kRed), doc.WorkImage()));
  EXPECT_TRUE(SamePixels(SolidBitmap(2, 2, kGreen), doc.BaseImage()));  // the edit target
}

// A step keeps the whole picture: whatever happened to the layers since, undoing brings back the
// picture as it was before the command.
TEST(Document, AStepBringsBackTheWholePicture) {
  Document doc;
  Open(doc, 2, 2, kRed);
  Document::Edit(doc).SetSelection(
      Document::Edit(doc).AddLayer(Layer(SolidBitmap(1, 1, kGreen), {0, 0, 1, 1})));
  PaintEditTarget(doc, kBlue);
  Document::Edit(doc).RemoveAllLayers();
  doc.Undo();
  ASSERT_EQ(doc.Layers().size(), 1u);
  EXPECT_EQ(doc.Selection(), 0);
  EXPECT_TRUE(SamePixels(SolidBitmap(1, 1, kGreen), doc.Layers()[0].bitmap));
  EXPECT_TRUE(doc.CanRedo());
  doc.Redo();
  EXPECT_TRUE(doc.Layers().empty());
}

// After a change of size is undone, the layers are where they were before it, exactly.
TEST(Document, SizeUndoBringsTheLayersBackWhereTheyWere) {
  Document doc;
  Open(doc, 800, 600, kRed);
  Document::Edit(doc).AddLayer(Layer(SolidBitmap(4, 4, kGreen), {10, 10, 410, 310}));
  {
    Document::Edit edit(doc);  // a resize to half the size
    edit.RecordUndo(UndoKind::kSize);
    edit.SetWorkImagePixels(SolidBitmap(400, 300, kBlue));
    edit.Layer(0).location = FloatRect{5, 5, 205, 155};
  }
  doc.Undo();
  EXPECT_EQ(doc.WorkImage().Width(), 800);
  EXPECT_EQ(doc.WorkImage().Height(), 600);
  EXPECT_EQ(doc.Layers()[0].location, (FloatRect{10, 10, 410, 310}));
  doc.Redo();
  EXPECT_EQ(doc.WorkImage().Width(), 400);
  EXPECT_EQ(doc.Layers()[0].location, (FloatRect{5, 5, 205, 155}));
  EXPECT_STREQ(UndoKindName(PendingUndoKind(doc)), "size");
}

TEST(Document, CanvasUndoRestoresAndMakesTheBaseImage) {
  Document doc;
  Open(doc, 3, 2, kRed);
  {
    Document::Edit edit(doc);  // a quarter turn
    edit.RecordUndo(UndoKind::kCanvas);
    edit.SetWorkImagePixels(SolidBitmap(2, 3, kBlue));
    edit.CopyWorkImageToBase();
  }
  doc.Undo();
  EXPECT_TRUE(SamePixels(SolidBitmap(3, 2, kRed), doc.WorkImage()));
  EXPECT_TRUE(SamePixels(SolidBitmap(3, 2, kRed), doc.BaseImage()));
  doc.Redo();
  EXPECT_TRUE(SamePixels(SolidBitmap(2, 3, kBlue), doc.BaseImage()));
  EXPECT_STREQ(UndoKindName(PendingUndoKind(doc)), "holst");
}

// "Снять рамку" is one command like any other: its undo step brings the framed picture back.
TEST(Document, RemoveFrameRestoresTheBaseImageAsAnUndoableStep) {
  Document doc;
  Open(doc, 3, 2, kRed);
  PaintEditTarget(doc, kBlue);  // an effect before the frame: not in the base image
  {
    Document::Edit edit(doc);
    edit.SetWorkImagePixels(SolidBitmap(5, 4, kGreen));
    edit.SetSelection(edit.AddLayer(Layer(SolidBitmap(3, 2, kRed), {1, 1, 4, 3})));
    edit.SetFrame(FrameKind::kClassic);
  }
  doc.RemoveFrame();
  EXPECT_TRUE(doc.Layers().empty());
  EXPECT_EQ(doc.Selection(), -1);
  EXPECT_FALSE(doc.Frame());
  EXPECT_TRUE(SamePixels(SolidBitmap(3, 2, kRed), doc.WorkImage()));
  EXPECT_STREQ(UndoKindName(PendingUndoKind(doc)), "picture");
  doc.Undo();
  EXPECT_EQ(doc.Frame(), FrameKind::kClassic);
  EXPECT_EQ(doc.Selection(), 0);
  EXPECT_TRUE(SamePixels(SolidBitmap(5, 4, kGreen), doc.WorkImage()));
  EXPECT_TRUE(SamePixels(SolidBitmap(3, 2, kRed), doc.BaseImage()));
  doc.Redo();
  EXPECT_FALSE(doc.Frame());
  EXPECT_TRUE(SamePixels(SolidBitmap(3, 2, kRed), doc.WorkImage()));
}

// With nothing to take off, "Снять рамку" changes nothing and marks nothing.
TEST(Document, RemovingNoFrameIsNoChange) {
  Document doc;
  Open(doc, 3, 2, kRed);
  int calls = 0;
  doc.AddChangeListener([&] { ++calls; });
  doc.RemoveFrame();
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_FALSE(doc.CanUndo());
}

TEST(Document, ChangesMarkThePictureModifiedAndReachListeners) {
  Document doc;
  EXPECT_FALSE(doc.IsModified());  // 0 at start counts as not modified
  int calls = 0;
  int id = doc.AddChangeListener([&] { ++calls; });
  {
    // Edits nest: the change is announced once, when the outermost one ends.
    Document::Edit outer(doc);
    Document::Edit(doc).SetWorkImagePixels(SolidBitmap(2, 2, kRed));
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(doc.IsModified());
    outer.AddLayer(Layer(SolidBitmap(1, 1, kBlue), {0, 0, 1, 1}));
  }
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(doc.IsModified());
  // An edit that ends by an exception is announced too: the picture may have changed by then.
  try {
    Document::Edit edit(doc);
    edit.RemoveAllLayers();
    throw Error("failed");
  } catch (const Error&) {
  }
  EXPECT_EQ(calls, 2);
  // The stretch filter is how the picture is drawn, no edit; saving changes no picture.
  doc.SetWorkImageStretchFilter(StretchFilter::kLinear);
  doc.MarkSaved();
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(doc.IsModified());
  // An edit that leaves the picture as its file has it (opening) does not mark it.
  {
    Document::Edit edit(doc);
    edit.KeepUnmodified();
    edit.CopyWorkImageToBase();
  }
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(doc.IsModified());
  doc.RemoveChangeListener(id);
  Document::Edit(doc).ResetView();
  EXPECT_EQ(calls, 3);
}

TEST(Document, StartState) {
  Document doc;
  EXPECT_FALSE(doc.HasPicture());
  EXPECT_FALSE(doc.Frame());
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.WorkImage().outer_color(), kWorkImageOuterColor);
  EXPECT_FALSE(doc.CanUndo());
  EXPECT_FALSE(doc.CanRedo());
}

}  // namespace
}  // namespace obramka
