/*
 * Ties each setting of the frame panels, the background and the catalog choices to the member of
 * its params struct that holds it, with a key, a kind, bounds, item keys, a caption, a second
 * identifier and item captions. Each function builds its table once, as a function-local static on
 * the first call, and returns a reference that stays valid for the rest of the program.
 */
#include "engine/frames/frame_params.h"

namespace obramka {

namespace {

using K = ParamKind;

}  // namespace

const std::vector<FieldSpec<ClassicFrameParams>>& ClassicFrameSpecs() {
  using P = ClassicFrameParams;
  // Widths accept 1..35 and distances 0..35; the colour entry carries bounds 0, 0, as every colour
  // entry in these tables does.
  static const std::vector<FieldSpec<P>> kTable = FieldTable<P>({
      {{"width", K::kInt, 1, 35, {}, "Толщина рамки в %", "FrameWidth"}, &P::frame_width_percent},
      {{"distance", K::kInt, 0, 35, {}, "Отдалить изображение", "Dal"}, &P::gap_percent},
      {{"contour", K::kBool, 0, 1, {}, "Использовать внутренний контур", "VK"}, &P::contour},
      {{"contour-width", K::kInt, 1, 35, {}, "Толщина контура в %", "ConWidth"},
       &P::contour_width_fifths},
      {{"contour-distance", K::kInt, 0, 35, {}, "Удалённость контура", "ContUd"},
       &P::contour_gap_fifths},
      {{"contour-color", K::kColour, 0, 0, {}, "Цвет контура", "UdCont"}, &P::contour_colour},
  });
  return kTable;
}

const std::vector<FieldSpec<OvalFrameParams>>& OvalFrameSpecs() {
  using P = OvalFrameParams;
  // The fill index 0..1 lists its item keys and item captions in the same order, so "natural"
  // pairs with "Натуральная".
  static const std::vector<FieldSpec<P>> kTable = FieldTable<P>({
      {{"width", K::kInt, 1, 35, {}, "Толщина рамки в %", "OvDal"}, &P::ring_percent},
      {{"fill",
        K::kChoice,
        0,
        1,
        {"natural", "smooth"},
        "Тип наполнения рамки",
        "RFM",
        {"Натуральная", "Гладкая"}},
       &P::fill_kind},
      {{"background", K::kColour, 0, 0, {}, "Фон за рамкой", "OvCol"}, &P::background_colour},
  });
  return kTable;
}

const std::vector<FieldSpec<MaskFrameParams>>& MaskFrameSpecs() {
  using P = MaskFrameParams;
  // The effect index 0..7 has eight item keys, the digits themselves, and eight captions, so index
  // 0 is "Нет эффектов"; unlike the percent fields, the contour width is bounded 1..500.
  static const std::vector<FieldSpec<P>> kTable = FieldTable<P>({
      {{"opacity", K::kInt, 1, 100, {}, "Уровень прозрачности", "Opina"}, &P::opacity_percent},
      {{"effect",
        K::kChoice,
        0,
        7,
        {"0", "1", "2", "3", "4", "5", "6", "7"},
        "Эффекты маски",
        "MEFECTS",
        {"Нет эффектов", "Размытие", "Сильное размытие", "Расфокусировка", "Разбрызгивание",
         "Мозаика", "Жалюзи", "Волна"}},
       &P::mask_effect},
      {{"contour", K::kBool, 0, 1, {}, "Использовать внутренний контур", "MCont"}, &P::contour},
      {{"contour-width", K::kInt, 1, 500, {}, "Толщина контура, точек", "MCC"}, &P::contour_width},
      {{"contour-color", K::kColour, 0, 0, {}, "Цвет контура", "Panel12"}, &P::contour_colour},
  });
  return kTable;
}

const std::vector<FieldSpec<BorderParams>>& BorderSpecs() {
  using P = BorderParams;
  // Width and height each accept 1..50, the relief index 0..3 matches its four items, and the
  // contour width reaches 95.
  static const std::vector<FieldSpec<P>> kTable = FieldTable<P>({
      {{"width", K::kInt, 1, 50, {}, "Ширина границы, %", "UpDown1"}, &P::side_margin_percent},
      {{"height", K::kInt, 1, 50, {}, "Высота границы, %", "UpDown4"}, &P::top_margin_percent},
      {{"relief",
        K::kChoice,
        0,
        3,
        {"0", "1", "2", "3"},
        "Рельефный контур",
        "ChoRel",
        {"Отключен", "Тонкий", "Средний", "Массивный"}},
       &P::relief},
      {{"inner", K::kBool, 0, 1, {}, "Внутренний контур", "CInner"}, &P::inner_contour},
      {{"outer", K::kBool, 0, 1, {}, "Внешний контур", "COut"}, &P::outer_contour},
      {{"contour-width", K::kInt, 1, 95, {}, "Толщина контура", "UpDown2"}, &P::contour_percent},
      {{"contour-color", K::kColour, 0, 0, {}, "Цвет контура", "BrColor"}, &P::contour_colour},
  });
  return kTable;
}

const std::vector<FieldSpec<ComplexFrameParams>>& ComplexFrameSpecs() {
  using P = ComplexFrameParams;
  // The shape index 0..2 and its item keys follow the enumerators of ComplexShape: hexagon 0,
  // octagon 1, rounded 2.
  static const std::vector<FieldSpec<P>> kTable = FieldTable<P>({
      {{"shape",
        K::kChoice,
        0,
        2,
        {"hexagon", "octagon", "rounded"},
        "Форма рамки",
        "PrForm",
        {"Шестиугольник", "Восьмиугольник", "Закруглённый прям-к"}},
       &P::shape},
      {{"width", K::kInt, 1, 50, {}, "Толщина рамки, в %", "DPro"}, &P::band_percent},
      {{"margin", K::kInt, 1, 50, {}, "Ширина полей", "WPole"}, &P::margin_percent},
      {{"auto-background", K::kBool, 0, 1, {}, "Автоматический подбор цвета фона ", "Podbor"},
       &P::colour_from_frame},
  });
  return kTable;
}

const std::vector<FieldSpec<BackgroundSettings>>& BackgroundSpecs() {
  using P = BackgroundSettings;
  // The gradient direction index 0..1 selects top to bottom or left to right; the texture name is
  // free text with bounds 0, 0.
  static const std::vector<FieldSpec<P>> kTable = FieldTable<P>({
      // Held by three radio buttons, kBackgroundKindRadios; their captions are the items.
      {{"kind",
        K::kChoice,
        0,
        2,
        {"solid", "gradient", "texture"},
        "",
        "",
        {"Однотонный", "Градиент", "Текстура"}},
       &P::kind},
      {{"color", K::kColour, 0, 0, {}, "", "SColor"}, &P::solid_colour},
      {{"from", K::kColour, 0, 0, {}, "", "GC1"}, &P::gradient_from},
      {{"to", K::kColour, 0, 0, {}, "", "GC2"}, &P::gradient_to},
      {{"direction",
        K::kChoice,
        0,
        1,
        {"down", "right"},
        "",
        "GradType",
        {"Сверху вниз", "Слева направо"}},
       &P::gradient_direction},
      {{"file", K::kText, 0, 0, {}, "", "TeName"}, &P::texture_name},
  });
  return kTable;
}

const std::vector<FieldSpec<FramePanelState>>& CatalogChoiceSpecs() {
  using P = FramePanelState;
  // Each catalog entry gives only a key and a kind, and leaves every other part of the spec at its
  // default, so neither entry has bounds or a caption.
  static const std::vector<FieldSpec<P>> kTable = FieldTable<P>({
      {{"tile", K::kText}, &P::selected_frame_file},
      {{"mask", K::kText}, &P::selected_mask_file},
  });
  return kTable;
}

}  // namespace obramka
