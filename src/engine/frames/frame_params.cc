#include "engine/frames/frame_params.h"

namespace obramka {

namespace {

using K = ParamKind;

}  // namespace

const std::vector<FieldSpec<ClassicFrameParams>>& ClassicFrameSpecs() {
  using P = ClassicFrameParams;
  static const std::vector<FieldSpec<P>> kTable = {
      {{"width", K::kInt, 1, 35, 10, {}, "Толщина рамки в %", "FrameWidth"}, &P::frame_width},
      {{"distance", K::kInt, 0, 35, 0, {}, "Отдалить изображение", "Dal"}, &P::dal},
      {{"contour", K::kBool, 0, 1, 0, {}, "Использовать внутренний контур", "VK"}, &P::vk},
      {{"contour-width", K::kInt, 1, 35, 3, {}, "Толщина контура в %", "ConWidth"}, &P::con_width},
      {{"contour-distance", K::kInt, 0, 35, 5, {}, "Удалённость контура", "ContUd"}, &P::cont_ud},
      {{"contour-color", K::kColour, 0, 0, kDefaultContourColour, {}, "Цвет контура", "UdCont"},
       &P::ud_cont},
  };
  return kTable;
}

const std::vector<FieldSpec<OvalFrameParams>>& OvalFrameSpecs() {
  using P = OvalFrameParams;
  static const std::vector<FieldSpec<P>> kTable = {
      {{"width", K::kInt, 1, 35, 10, {}, "Толщина рамки в %", "OvDal"}, &P::ov_dal},
      {{"fill",
        K::kChoice,
        0,
        1,
        0,
        {"natural", "smooth"},
        "Тип наполнения рамки",
        "RFM",
        {"Натуральная", "Гладкая"}},
       &P::rfm},
      {{"background", K::kColour, 0, 0, kWinWhite, {}, "Фон за рамкой", "OvCol"}, &P::ov_col},
  };
  return kTable;
}

const std::vector<FieldSpec<MaskFrameParams>>& MaskFrameSpecs() {
  using P = MaskFrameParams;
  static const std::vector<FieldSpec<P>> kTable = {
      {{"opacity", K::kInt, 1, 100, 100, {}, "Уровень прозрачности", "Opina"}, &P::opina},
      {{"effect",
        K::kChoice,
        0,
        7,
        0,
        {"0", "1", "2", "3", "4", "5", "6", "7"},
        "Эффекты маски",
        "MEFECTS",
        {"Нет эффектов", "Размытие", "Сильное размытие", "Расфокусировка", "Разбрызгивание",
         "Мозаика", "Жалюзи", "Волна"}},
       &P::mefects},
      {{"contour", K::kBool, 0, 1, 0, {}, "Использовать внутренний контур", "MCont"}, &P::mcont},
      {{"contour-width", K::kInt, 1, 500, 10, {}, "Толщина контура, точек", "MCC"}, &P::mcc},
      {{"contour-color", K::kColour, 0, 0, kDefaultContourColour, {}, "Цвет контура", "Panel12"},
       &P::panel12},
  };
  return kTable;
}

const std::vector<FieldSpec<BorderParams>>& BorderSpecs() {
  using P = BorderParams;
  static const std::vector<FieldSpec<P>> kTable = {
      {{"width", K::kInt, 1, 50, 10, {}, "Ширина границы, %", "UpDown1"}, &P::up_down1},
      {{"height", K::kInt, 1, 50, 10, {}, "Высота границы, %", "UpDown4"}, &P::up_down4},
      {{"relief",
        K::kChoice,
        0,
        3,
        0,
        {"0", "1", "2", "3"},
        "Рельефный контур",
        "ChoRel",
        {"Отключен", "Тонкий", "Средний", "Массивный"}},
       &P::cho_rel},
      {{"inner", K::kBool, 0, 1, 0, {}, "Внутренний контур", "CInner"}, &P::c_inner},
      {{"outer", K::kBool, 0, 1, 0, {}, "Внешний контур", "COut"}, &P::c_out},
      {{"contour-width", K::kInt, 1, 95, 10, {}, "Толщина контура", "UpDown2"}, &P::up_down2},
      {{"contour-color", K::kColour, 0, 0, kDefaultContourColour, {}, "Цвет контура", "BrColor"},
       &P::br_color},
  };
  return kTable;
}

const std::vector<FieldSpec<ComplexFrameParams>>& ComplexFrameSpecs() {
  using P = ComplexFrameParams;
  static const std::vector<FieldSpec<P>> kTable = {
      {{"shape",
        K::kChoice,
        0,
        2,
        0,
        {"hexagon", "octagon", "rounded"},
        "Форма рамки",
        "PrForm",
        {"Шестиугольник", "Восьмиугольник", "Закруглённый прям-к"}},
       &P::pr_form},
      {{"width", K::kInt, 1, 50, 10, {}, "Толщина рамки, в %", "DPro"}, &P::d_pro},
      {{"margin", K::kInt, 1, 50, 10, {}, "Ширина полей", "WPole"}, &P::w_pole},
      {{"auto-background", K::kBool, 0, 1, 0, {}, "Автоматический подбор цвета фона ", "Podbor"},
       &P::podbor},
  };
  return kTable;
}

const std::vector<FieldSpec<BackgroundSettings>>& BackgroundSpecs() {
  using P = BackgroundSettings;
  static const std::vector<FieldSpec<P>> kTable = {
      // Held by three radio buttons, kBackgroundKindRadios; their captions are the items.
      {{"kind",
        K::kChoice,
        0,
        2,
        P::kSolid,
        {"solid", "gradient", "texture"},
        "",
        "",
        {"Однотонный", "Градиент", "Текстура"}},
       &P::kind},
      {{"color", K::kColour, 0, 0, kWinWhite, {}, "", "SColor"}, &P::s_color},
      {{"from", K::kColour, 0, 0, kWinWhite, {}, "", "GC1"}, &P::gc1},
      {{"to", K::kColour, 0, 0, kWinWhite, {}, "", "GC2"}, &P::gc2},
      {{"direction",
        K::kChoice,
        0,
        1,
        0,
        {"down", "right"},
        "",
        "GradType",
        {"Сверху вниз", "Слева направо"}},
       &P::grad_type},
      {{"file", K::kText, 0, 0, 0, {}, "", "TeName"}, &P::te_name},
  };
  return kTable;
}

const std::vector<FieldSpec<FramePanelState>>& CatalogChoiceSpecs() {
  using P = FramePanelState;
  static const std::vector<FieldSpec<P>> kTable = {
      {{"tile", K::kText}, &P::selected_frame_file},
      {{"mask", K::kText}, &P::selected_mask_file},
  };
  return kTable;
}

}  // namespace obramka
