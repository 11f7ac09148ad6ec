#pragma once

// The frame windows of the main window and what their buttons do: the frame panel in the side
// panel's frame block, the catalogs in the bottom panel, the background dialog, the
// colour-pick tool and the colour dialog of the swatches. It shows the catalog the active
// tab needs, turns the controls into the session's frame state, and runs the session's frame
// commands ("Применить", "Просмотр изменений", double clicks in the catalogs), the savers of
// "Сохранить параметры" and the load dialog ("Загрузить параметры").

#include <QObject>
#include <QPoint>
#include <QThreadPool>
#include <QTimer>
#include <cstdint>
#include <memory>

#include "engine/frames/frame_params.h"

class QColorDialog;

namespace obramka {

class BackgroundDialog;
class CatalogPanel;
class ColourPickWindow;
class FrameHost;
class FramePanel;
class LivePreview;
class PresetLoadDialog;
class Session;
struct FrameRenderTask;

class FrameCommands : public QObject {
  Q_OBJECT

 public:
  // Builds the windows into the host's side and bottom panels and connects the commands.
  explicit FrameCommands(FrameHost* host);

  FramePanel* panel() const { return panel_; }
  CatalogPanel* catalogs() const { return catalogs_; }
  BackgroundDialog* background_dialog() const { return background_; }
  ColourPickWindow* pick_window() const { return pick_; }
  QColorDialog* colour_dialog() const { return colour_dialog_; }
  PresetLoadDialog* load_dialog() const { return load_dialog_; }
  QTimer* reapply_timer() { return &reapply_timer_; }
  LivePreview* live_preview() const { return live_; }
  // The one thread frames are rendered on while the window stays live (the frame commands on
  // a large picture and the live preview), one render at a time.
  QThreadPool* render_pool() { return &render_pool_; }

  // A picture of at least this many pixels is framed on the render thread; a smaller one at
  // once (tests lower it to take the other way with a small picture).
  static constexpr std::int64_t kRenderElsewhereFrom = std::int64_t{1} << 20;
  void set_render_elsewhere_from(std::int64_t pixels) { render_elsewhere_from_ = pixels; }
  // Whether a frame command is being rendered on the render thread.
  bool rendering() const { return pending_ != nullptr; }
  // Waits for the frame command being rendered, if any, and makes its frame the picture (or
  // reports its failure): run before any other command, so that a command given while a frame
  // is drawn acts on the framed picture and no frame is lost.
  void FinishPendingRender();

  // Shows and lists the catalog the active tab uses (or hides the bottom panel on "Границы"),
  // sizes the page control to the tab and fits the picture to the view.
  void ShowTabCatalog();
  // "Применить" of a tab; "Просмотр изменений" for the active tab.
  void Apply(FrameKind kind);
  void PreviewActiveTab();
  // After parameters were loaded for `tab`: the oval (1) or complex (4) frame is rendered
  // about 100 ms later, once the load dialog has closed.
  void ScheduleReapply(int tab);

  // "Сохранить параметры" of a tab: the controls as they are appended to the family's presets,
  // then the family's message.
  void SavePreset(FrameKind kind);
  // "Загрузить параметры": the load dialog, modal.
  void OpenLoadDialog();
  // "Загрузить" there: the panel turns to the family's page, the record goes into the
  // controls and the background dialog, the catalog turns to the preset's category, and the
  // frame is rendered (the oval and complex frames by the re-apply timer).
  void LoadPreset(FrameKind kind, int record);

  // The controls of the panel and the background dialog into the session's frame state, and
  // back (after a preset was loaded into the session).
  void TakeControls();
  void ShowState();
  // Takes the controls and the catalog's choice for a render of `kind`; false when the frame or
  // mask it needs was not chosen, which is told to the user when `tell`.
  bool ReadyToRender(FrameKind kind, bool tell);
  // The lists of the panel back at their first entries (the window became active again).
  void ResetLists();

 signals:
  // A frame command rendered on the render thread ended (taken or failed).
  void RenderEnded();

 private:
  Session& session() const;
  void Render(FrameKind kind);
  void TakeRender(std::shared_ptr<FrameRenderTask> render);
  void FrameClicked();
  void FrameDoubleClicked();
  void MaskClicked();
  void MaskDoubleClicked();
  void ListMaskCategory();
  void EditBackground();
  void ChooseSwatchColour(FrameKind kind);
  void SampleFrameColour();
  void StartColourPick();
  void TrackPickedColour(QPoint picture_point);
  void TakePickedColour();
  void ColourPickClosed();
  void ReapplyAfterLoad();
  // After a load: the loaded picture selected in the listed catalog, and kept as the choice.
  void SelectLoadedPicture(FrameKind kind, const std::string& file);

  FrameHost* host_;
  FramePanel* panel_;
  CatalogPanel* catalogs_;
  ColourPickWindow* pick_;
  BackgroundDialog* background_;
  QColorDialog* colour_dialog_;
  PresetLoadDialog* load_dialog_;
  QTimer reapply_timer_;
  LivePreview* live_;
  int reapply_tab_ = -1;
  bool showing_catalog_ = false;
  std::int64_t render_elsewhere_from_ = kRenderElsewhereFrom;
  std::shared_ptr<FrameRenderTask> pending_;  // the frame command on the render thread
  QThreadPool render_pool_;  // last: destroyed first, it waits for a running render
};

}  // namespace obramka
