#pragma once

// "Каталог эффектов": nine effects previewed on the user's own picture and applied to the edit
// target with fixed settings. The previews are made in memory each time the catalog opens.

#include <array>
#include <optional>
#include <vector>

#include "engine/document/document.h"
#include "engine/effects/effect_run.h"

namespace obramka {

inline constexpr int kCatalogSize = 9;

// The previews' names in the catalog's order, which is their alphabetical order; the position
// selects the effect: blur, colour noise, contrast, grey scale, invert, mono noise, mosaic,
// spray, wave.
const std::array<const char*, kCatalogSize>& CatalogFileNames();

// The width of every preview; the height keeps the picture's proportions.
inline constexpr int kCatalogPreviewWidth = 100;

// The size of the previews of a width x height picture: 100 x rnd(height / width * 100), the
// height at most kMaxPictureSide. Empty for an empty picture.
Rect CatalogPreviewSize(int width, int height);

// The nine previews, in the catalog's order, of the edit target drawn small (with its own
// stretch filter and draw mode). The spray and noise previews draw from `random` as the
// catalog always does (spray, then colour noise, then mono noise), so opening the catalog moves
// the program's random sequence on. Contrast and invert keep the sample's alpha; the others
// are opaque. No previews without a picture.
std::vector<Bitmap32> MakeCatalogPreviews(const Document& document, RandomSource& random);

// A double click on the preview at `index`: records an undo step of kind "effect" and applies
// that effect to the edit target. Contrast +90 and invert work on the 32-bit target and keep
// its alpha; the other seven make every pixel opaque, a selected layer's too. Returns false,
// doing nothing, for an index outside the catalog or without a picture.
bool ApplyCatalogEffect(Document& document, EffectTools tools, int index);

// "OK": applies the selected preview, if any; without one nothing changes.
void AcceptCatalog(Document& document, EffectTools tools, std::optional<int> index);

}  // namespace obramka
