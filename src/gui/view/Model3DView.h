#pragma once
// The 3D view: the module's model, lit, turned by the latest reading. Each tick of timer 0
// (which the main window runs only while it is the active window) takes the newest attitude
// and asks for a frame; a repaint between ticks (an expose) shows the last frame again, so
// the model stays where the last tick left it.
//
// The drawing is fixed-function OpenGL in immediate mode on a compatibility-profile context,
// into a framebuffer object of the view's size; the finished frame is read back and painted
// as a picture. So the context stays private to the view and the main window remains an
// ordinary raster window. (A QOpenGLWidget child would make Qt compose and present the whole
// window through OpenGL on every frame: under software rendering that cost about thirty
// times the CPU of this small read-back; docs/performance.md, "3D view".)
//
// Where no such context can be had (the offscreen platform, no GLX, a core-only driver) the
// view is its plain white page; the tool runs on without a model.

#include <QImage>
#include <QSurfaceFormat>

#include <memory>
#include <string>

#include "core/pages/PageIds.h"
#include "core/protocol/ExchangeState.h"
#include "core/view/Load3DS.h"
#include "core/view/SceneMath.h"
#include "gui/base/PageWindow.h"

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;

namespace orvane {

/// The view's OpenGL side: its own context on an offscreen surface, a framebuffer object
/// and the scene. All calls on the UI thread.
class CModelRenderer {
 public:
  /// Creates the context; IsValid() tells whether that gave a fixed-function pipeline.
  CModelRenderer();
  ~CModelRenderer();
  CModelRenderer(const CModelRenderer&) = delete;
  CModelRenderer& operator=(const CModelRenderer&) = delete;

  bool IsValid() const { return context_ != nullptr; }
  /// The format the context was given (what the driver made of ViewFormat()).
  QSurfaceFormat ContextFormat() const;

  /// How a frame's edges are drawn. Smooth: several samples a pixel where the driver has
  /// them, resolved into the plain framebuffer. Plain: one sample, drawn straight into it;
  /// under software rendering about a quarter of the work.
  enum class Edges { Smooth, Plain };
  /// Draws one frame of `model` at `angles` into a framebuffer of `pixels`; false when the
  /// context cannot be made current or the framebuffer cannot be had. Leaves the context
  /// current, so a caller can wait for it (glFinish) or read the frame.
  bool Draw(QSize pixels, const Model3D& model, const scene::Angles& angles,
            Edges edges = Edges::Smooth);
  /// The last frame drawn, top row first, opaque RGB.
  QImage ReadFrame();
  /// Samples per pixel of smooth frames: 4 unless set otherwise for renderers made
  /// afterwards; 0 draws every pixel in exactly one object's colour.
  static void SetSamples(int samples);
  /// What the driver gave smooth frames (0: no multisampling).
  int Samples() const;
  /// Before the application object exists: software rendering (Mesa's llvmpipe) draws on
  /// the calling thread unless the user chose otherwise. A frame of this small view is
  /// quicker to rasterise than to hand to rasteriser threads and wait for.
  static void PreferRenderingOnOwnThread();

 private:
  bool Begin(QSize pixels, Edges edges);
  std::unique_ptr<QOpenGLFramebufferObject> MakeFramebuffer(QSize pixels, int samples) const;
  void SetUpScene();
  void SetProjection(QSize pixels);
  void RenderScene(const Model3D& model, const scene::Angles& angles);

  std::unique_ptr<QOffscreenSurface> surface_;
  std::unique_ptr<QOpenGLContext> context_;
  std::unique_ptr<QOpenGLFramebufferObject> plain_;         // every frame ends here
  std::unique_ptr<QOpenGLFramebufferObject> multisampled_;  // smooth frames; none without samples
  QOpenGLFramebufferObject* target_ = nullptr;              // the current frame's
  scene::TextureTable textures_{};
  int samples_;
  bool sceneSetUp_ = false;
};

class C3DModel final : public CPageWindow {
  Q_OBJECT
 public:
  /// The redraw timer (id 0, 100 ms); any id that reaches the view redraws it.
  static constexpr int kRedrawTimer = 0;
  static constexpr int kRedrawPeriodMs = 100;
  /// While the module is at rest the view looks less often (the chart's pace): fewer
  /// wake-ups for nothing; the first movement takes it back to kRedrawPeriodMs.
  static constexpr int kRestPeriodMs = pageids::kRefreshPeriodMs;
  /// How much of the white veil over a model that is not live lets through (of 255).
  static constexpr int kVeilAlpha = 170;
  /// A tick that finds any angle turned by this much or more (5° a second at the redraw
  /// pace) finds the model turning: its frames are drawn with plain edges, and the first
  /// tick after it has come to rest draws the frame again with smooth ones. Jagged edges
  /// hardly show on a moving model; smooth ones cost four times the drawing.
  static constexpr double kTurningDeg = 0.5;
  /// A reading that turns no angle by this much from the frame shown draws nothing: a turn
  /// this small moves no pixel of the model, and a still module's noise would otherwise
  /// have every tick draw a smooth frame.
  static constexpr double kVisibleTurnDeg = 0.05;

  /// Loads the model into `model` once (from `modelFile`; a missing or broken file leaves
  /// it empty), creates the renderer where this platform has OpenGL and starts the redraw
  /// timer on `loop`. Each tick turns it by the reading of `exchange`, as its device model
  /// mounts the sensor.
  C3DModel(const ExchangeState& exchange, Model3D& model, CEventLoop& loop,
           QWidget* parent = nullptr, const std::string& modelFile = kModelFile);
  ~C3DModel() override;

  /// Starts the redraw timer at kRedrawPeriodMs (the window became active).
  void StartTicking();
  /// What a timer tick does: take the newest reading's angles and, when they turn the model
  /// visibly from the frame's or it has just come to rest, ask for a new frame.
  void Tick();

  /// A model turned by a reading that is not live is drawn behind a white veil.
  void SetLive(bool live);
  bool IsLive() const { return live_; }

  /// The rotations of the frame shown.
  const scene::Angles& Angles() const { return angles_; }
  /// Whether the last tick found the model turning (its frames have plain edges).
  bool Turning() const { return turning_; }
  /// Whether the view has an OpenGL context to draw with (false: a plain white page).
  bool HasOpenGL() const { return renderer_ != nullptr; }
  /// The renderer; null without OpenGL.
  CModelRenderer* Renderer() const { return renderer_.get(); }
  /// Ticks taken and frames drawn so far.
  int TickCount() const { return ticks_; }
  int FrameCount() const { return frames_; }
  /// Draws a frame now at the view's size, as a paint after a tick would, and returns it;
  /// a white picture without OpenGL.
  QImage RenderFrame();

  /// The context the view asks for: RGB 8-8-8 without alpha, a 32-bit depth buffer where the
  /// driver has one (24 otherwise), double buffered, compatibility profile, so the
  /// fixed-function pipeline is there. (The frames themselves go to a framebuffer object
  /// with colour and a 24-bit depth buffer.)
  static QSurfaceFormat ViewFormat();
  /// Whether the platform can have OpenGL at all: not the offscreen or minimal platforms.
  static bool PlatformHasOpenGL();
  /// Whether this process can draw the view: the platform has OpenGL and a context of
  /// ViewFormat() draws a frame. Decided once per process (tests and tools; the view itself
  /// finds out from its own renderer and shows white when a frame cannot be drawn).
  static bool OpenGLAvailable();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QSize PixelSize() const;

  const ExchangeState& exchange_;
  Model3D& model_;
  scene::Angles angles_;
  std::unique_ptr<CModelRenderer> renderer_;
  QImage frame_;      // the last frame drawn
  bool stale_ = true;  // a tick or a resize since then
  bool live_ = true;
  bool resting_ = false;  // the last tick found the angles unchanged: kRestPeriodMs
  bool turning_ = false;  // the last tick found them turned by kTurningDeg or more
  int ticks_ = 0;
  int frames_ = 0;
};

}  // namespace orvane
