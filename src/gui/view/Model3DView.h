#pragma once
// The 3D view: the module's model, lit, turned by the latest reading. Each tick of timer 0
// (which the main window runs only while it is the active window) takes the newest attitude
// and asks for a frame; a repaint between ticks (an expose, a resize) draws the model where
// the last tick left it.
//
// The drawing is fixed-function OpenGL in immediate mode on a compatibility-profile context.
// Where no such context can be had (the offscreen platform, no GLX, a core-only driver) the
// view is its plain white page and nothing else; the tool runs on without a model.

#include <QImage>
#include <QOpenGLWidget>
#include <QSurfaceFormat>

#include "app/AppState.h"
#include "app/PageWindow.h"
#include "view/SceneMath.h"

namespace orvane {

/// The OpenGL surface inside the view: scene set-up, projection and the frame itself.
class CModelGLWidget final : public QOpenGLWidget {
  Q_OBJECT
 public:
  CModelGLWidget(const Model3D& model, const scene::Angles& angles, QWidget* parent);

  /// Draws one frame with the current context (the widget's, made current by the caller or
  /// by paintGL): clear, camera, rotations, every object.
  void RenderScene();
  /// Frames drawn so far (paintGL calls).
  int FrameCount() const { return frames_; }

 protected:
  void initializeGL() override;
  void resizeGL(int w, int h) override;
  void paintGL() override;

 private:
  void SetProjection(int w, int h);

  const Model3D& model_;
  const scene::Angles& angles_;
  scene::TextureTable textures_{};
  int frames_ = 0;
};

class C3DModel final : public CPageWindow {
  Q_OBJECT
 public:
  /// The redraw timer (id 0, 100 ms); any id that reaches the view redraws it.
  static constexpr int TIMER_REDRAW = 0;
  static constexpr int kRedrawPeriodMs = 100;

  /// Loads the model into `state.model3D` once (from kModelFile, relative to the working
  /// directory; a missing or broken file leaves it empty), builds the surface and starts the
  /// redraw timer on `loop`.
  C3DModel(AppState& state, CEventLoop& loop, QWidget* parent = nullptr);

  /// What a timer tick does: take the newest reading's angles and ask for a frame.
  void Tick();

  /// The rotations of the last tick.
  const scene::Angles& Angles() const { return angles_; }
  /// The OpenGL surface; null when this platform has none and the view stays plain.
  CModelGLWidget* Surface() const { return surface_; }
  /// Ticks taken so far.
  int TickCount() const { return ticks_; }

  /// The context the view asks for: RGB 8-8-8 without alpha, a 32-bit depth buffer where the
  /// driver has one (24 otherwise), double buffered, compatibility profile, so the
  /// fixed-function pipeline is there.
  static QSurfaceFormat ViewFormat();
  /// Whether this process can give the view a fixed-function context: not on the offscreen
  /// or minimal platforms (a shown QOpenGLWidget has no GL there), and only when a context
  /// of ViewFormat() can be created and made current. Decided once per process.
  static bool OpenGLAvailable();

 private:
  AppState& state_;
  scene::Angles angles_;
  CModelGLWidget* surface_ = nullptr;
  int ticks_ = 0;
};

}  // namespace orvane
