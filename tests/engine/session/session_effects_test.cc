#include <gtest/gtest.h>

#include "engine/effects/noise_filters.h"
#include "engine/session/session.h"
#include "support/test_support.h"

namespace obramka {
namespace {

using testing::SamePixels;
using testing::TempDir;

// A photo-like 40 x 30 picture.
Bitmap32 Photo() {
  Bitmap32 b(40, 30);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) b.SetPixel(x, y, Argb(255, x * 6, y * 8, (x + y) * 3));
  }
  return b;
}

// Every command that draws from the random source, in one order, on a fresh session.
Bitmap32 RandomCommands(const std::filesystem::path& folder, bool catalog_first) {
  Session session(folder);
  Document::Edit(session.document()).SetWorkImagePixels(Photo());
  if (catalog_first) session.MakeCatalogPreviews();
  session.effect_dialogs().spray.amount = 6;
  session.BeginEffectDialog(EffectDialog::kSpray);
  session.PreviewEffect(EffectDialog::kSpray);
  session.CloseEffectDialog(EffectDialog::kSpray, true);
  session.MakeCatalogPreviews();
  session.ApplyCatalogEffect(1);  // colour noise
  session.ApplyCatalogEffect(5);  // mono noise
  return session.document().WorkImage();
}

TEST(SessionEffects, TheSameRandomCommandsAfterAFreshStartGiveTheSameBytes) {
  TempDir dir;
  const Bitmap32 first = RandomCommands(dir.path(), false);
  EXPECT_TRUE(SamePixels(first, RandomCommands(dir.path(), false)));
  // One more opening of the catalog moves the shared sequence on for everything after it.
  EXPECT_FALSE(SamePixels(first, RandomCommands(dir.path(), true)));
}

TEST(SessionEffects, OneSourceForEveryCommandStartingAtZero) {
  TempDir dir;
  Session session(dir.path());
  EXPECT_EQ(session.random().seed(), 0u);
  Document::Edit(session.document()).SetWorkImagePixels(Photo());
  session.CloseEffectDialog(EffectDialog::kSpray, true);
  RandomSource expected;
  Bitmap24 b(40, 30);
  SprayFilter(b, 1, expected);
  EXPECT_EQ(session.random().seed(), expected.seed());
}

TEST(SessionEffects, EffectsLeaveTheBaseImageAndUndoRestoresIt) {
  TempDir dir;
  Session session(dir.path());
  Document& doc = session.document();
  testing::OpenPicture(doc, Photo());
  session.ApplyEffect(MenuEffect::kInvert);
  EXPECT_TRUE(SamePixels(Photo(), doc.BaseImage()));
  EXPECT_FALSE(SamePixels(Photo(), doc.WorkImage()));
  session.Undo();
  EXPECT_TRUE(SamePixels(Photo(), doc.WorkImage()));
  session.Redo();
  EXPECT_FALSE(SamePixels(Photo(), doc.WorkImage()));
  EXPECT_TRUE(SamePixels(doc.WorkImage(), doc.BaseImage()));  // redo sets the base, as undo does
}

}  // namespace
}  // namespace obramka
