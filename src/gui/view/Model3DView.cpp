#include "gui/view/Model3DView.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QPainter>

#include <algorithm>

#include <GL/gl.h>
#include <GL/glu.h>

#include "core/runtime/UiThreadCheck.h"
#include "core/view/Load3DS.h"

namespace orvane {

// ---------------------------------------------------------------------------------------
// The renderer

namespace {
int& DefaultSamples() {
  static int samples = 4;
  return samples;
}
}  // namespace

void CModelRenderer::SetSamples(int samples) { DefaultSamples() = std::max(0, samples); }

void CModelRenderer::PreferRenderingOnOwnThread() {
  if (!qEnvironmentVariableIsSet("LP_NUM_THREADS")) qputenv("LP_NUM_THREADS", "0");
}

int CModelRenderer::Samples() const { return multisampled_ ? multisampled_->format().samples() : 0; }

CModelRenderer::CModelRenderer() : samples_(DefaultSamples()) {
  auto context = std::make_unique<QOpenGLContext>();
  context->setFormat(C3DModel::ViewFormat());
  if (!context->create() || context->isOpenGLES()) return;
  // A core profile from 3.2 on has no fixed-function pipeline.
  const QSurfaceFormat got = context->format();
  if (got.profile() == QSurfaceFormat::CoreProfile && got.version() >= qMakePair(3, 2)) return;
  surface_ = std::make_unique<QOffscreenSurface>();
  surface_->setFormat(context->format());
  surface_->create();
  if (!surface_->isValid()) return;
  context_ = std::move(context);
}

CModelRenderer::~CModelRenderer() {
  // The framebuffer's names belong to the context: free them while it is current.
  if (context_ && context_->makeCurrent(surface_.get())) {
    multisampled_.reset();
    plain_.reset();
    context_->doneCurrent();
  }
}

QSurfaceFormat CModelRenderer::ContextFormat() const {
  return context_ ? context_->format() : QSurfaceFormat();
}

// Colour without alpha, as the pixel format asks, and a depth buffer; null when the driver
// gives no such framebuffer, or no multisampling when `samples` asked for it.
std::unique_ptr<QOpenGLFramebufferObject> CModelRenderer::MakeFramebuffer(QSize pixels,
                                                                         int samples) const {
  QOpenGLFramebufferObjectFormat format;
  format.setAttachment(QOpenGLFramebufferObject::Depth);
  format.setInternalTextureFormat(GL_RGB8);
  format.setSamples(samples);
  auto framebuffer = std::make_unique<QOpenGLFramebufferObject>(pixels, format);
  if (!framebuffer->isValid() || (samples > 0 && framebuffer->format().samples() == 0))
    return nullptr;
  return framebuffer;
}

bool CModelRenderer::Begin(QSize pixels, Edges edges) {
  if (!context_ || pixels.isEmpty() || !context_->makeCurrent(surface_.get())) return false;
  if (!sceneSetUp_) {
    SetUpScene();
    sceneSetUp_ = true;
  }
  if (!plain_ || plain_->size() != pixels) {
    multisampled_.reset();
    plain_ = MakeFramebuffer(pixels, 0);
    if (!plain_) return false;
    if (samples_ > 0) multisampled_ = MakeFramebuffer(pixels, samples_);
    plain_->bind();
    SetProjection(pixels);  // state of the context: the same for both framebuffers
  }
  target_ = edges == Edges::Smooth && multisampled_ ? multisampled_.get() : plain_.get();
  return target_->bind();
}

void CModelRenderer::SetUpScene() {
  glShadeModel(GL_SMOOTH);
  glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);

  // The diffuse colour of front faces follows glColor, so each object shows its own colour.
  glColorMaterial(GL_FRONT, GL_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);

  // Set while the model-view matrix is the identity: the light stays put relative to the
  // camera however the model turns.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const GLfloat position[] = {1.0f, 1.0f, 1.0f, 1.0f};
  const GLfloat ambient[] = {0.5f, 0.5f, 0.5f, 1.0f};
  const GLfloat diffuse[] = {1.0f, 1.0f, 1.0f, 1.0f};
  const GLfloat specular[] = {1.0f, 1.0f, 1.0f, 1.0f};
  glLightfv(GL_LIGHT0, GL_POSITION, position);
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
  glEnable(GL_LIGHT0);
  glEnable(GL_LIGHTING);
}

// The same 40° vertical field of view at any size; the aspect follows the window.
void CModelRenderer::SetProjection(QSize pixels) {
  glViewport(0, 0, pixels.width(), pixels.height());
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(scene::kFieldOfViewDeg,
                 static_cast<GLdouble>(scene::AspectRatio(pixels.width(), pixels.height())),
                 scene::kNearPlane, scene::kFarPlane);
  // Upside down, for a read-back that comes top row first (see ReadFrame). Only the picture
  // turns: lighting is worked out before the projection, and no face is culled.
  glScalef(1.0f, -1.0f, 1.0f);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

bool CModelRenderer::Draw(QSize pixels, const Model3D& model, const scene::Angles& angles,
                          Edges edges) {
  if (!Begin(pixels, edges)) return false;
  RenderScene(model, angles);
  if (target_ != plain_.get())
    QOpenGLFramebufferObject::blitFramebuffer(plain_.get(), target_);  // the samples resolved
  return true;
}

void CModelRenderer::RenderScene(const Model3D& model, const scene::Angles& angles) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(0.0f, 0.0f, -scene::kModelDistance);
  // T · Ry · Rx · Rz: the heading turns the model about the vertical axis last.
  glRotatef(static_cast<float>(angles.y), 0.0f, 1.0f, 0.0f);
  glRotatef(static_cast<float>(angles.x), 1.0f, 0.0f, 0.0f);
  glRotatef(static_cast<float>(angles.z), 0.0f, 0.0f, 1.0f);

  for (std::size_t i = 0; i < model.objects.size(); ++i) {
    const Model3DObject& object = model.objects[i];
    if (object.textured) {
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, scene::TextureFor(textures_, object.materialIndex));
    } else {
      glDisable(GL_TEXTURE_2D);
    }
    const scene::Rgb colour = scene::ObjectColour(i);
    const bool mapped = object.textured && !object.texCoords.empty();
    glBegin(GL_TRIANGLES);
    for (const auto& face : object.faces) {
      for (const int a : face) {
        const auto v = static_cast<std::size_t>(a);
        const Vec3& n = object.normals[v];
        glNormal3f(n.x, n.y, n.z);
        if (mapped && v < object.texCoords.size())
          glTexCoord2f(object.texCoords[v][0], object.texCoords[v][1]);
        glColor3ub(colour.r, colour.g, colour.b);
        const Vec3& p = object.vertices[v];
        glVertex3f(p.x, p.y, p.z);
      }
    }
    glEnd();
  }
}

QImage CModelRenderer::ReadFrame() {
  if (!plain_ || !context_->makeCurrent(surface_.get()) || !plain_->bind()) return {};
  // Read straight into the picture's own pixel format (0xffRRGGBB words); the scene is drawn
  // upside down, so the bottom row read first is the picture's top row. No conversion or
  // flipped copy follows, which Qt would spread over its worker threads.
  QImage frame(plain_->size(), QImage::Format_RGB32);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, frame.width(), frame.height(), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
               frame.bits());
  return frame;
}

// ---------------------------------------------------------------------------------------
// The view

QSurfaceFormat C3DModel::ViewFormat() {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setRedBufferSize(8);
  format.setGreenBufferSize(8);
  format.setBlueBufferSize(8);
  format.setAlphaBufferSize(0);
  // 32 bits asked for; what the platform gave shows in CModelRenderer::ContextFormat().
  format.setDepthBufferSize(32);
  format.setStencilBufferSize(0);
  format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setVersion(2, 1);
  return format;
}

bool C3DModel::PlatformHasOpenGL() {
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

bool C3DModel::OpenGLAvailable() {
  static const bool available = [] {
    if (!PlatformHasOpenGL()) return false;
    CModelRenderer probe;
    return probe.IsValid() && probe.Draw(QSize(1, 1), Model3D{}, scene::Angles{});
  }();
  return available;
}

C3DModel::C3DModel(const ExchangeState& exchange, Model3D& model, CEventLoop& loop,
                   QWidget* parent, const std::string& modelFile)
    : CPageWindow(parent, loop), exchange_(exchange), model_(model) {
  // Loaded once; a model that did not load has no objects and the view shows white only.
  Load3DS(modelFile, model_);
  angles_ = scene::RotationFor(exchange_.deviceModel.load(), exchange_.attitudeReading);
  if (PlatformHasOpenGL()) {
    renderer_ = std::make_unique<CModelRenderer>();
    if (!renderer_->IsValid()) renderer_.reset();
  }
  // The frame covers the whole view: nothing needs erasing under it.
  setAttribute(Qt::WA_OpaquePaintEvent);

  Host().SetTimerHandler([this](int) { Tick(); });
  StartTicking();
}

void C3DModel::StartTicking() {
  resting_ = false;
  Host().StartPacedTimer(kRedrawTimer, kRedrawPeriodMs);
}

C3DModel::~C3DModel() = default;

void C3DModel::Tick() {
  ExpectUiThread(Host());
  ++ticks_;
  const scene::Angles angles =
      scene::RotationFor(exchange_.deviceModel.load(), exchange_.attitudeReading);
  const bool moved = scene::LargestTurn(angles_, angles) >= kVisibleTurnDeg;
  if (moved == resting_ && Host().IsTimerRunning(kRedrawTimer)) {
    resting_ = !moved;
    Host().StartPacedTimer(kRedrawTimer, moved ? kRedrawPeriodMs : kRestPeriodMs);
  }
  const bool turning = scene::LargestTurn(angles_, angles) >= kTurningDeg;
  const bool cameToRest = turning_ && !turning;
  turning_ = turning;
  if (!moved && !cameToRest) return;  // the frame shown is still right: nothing to draw
  angles_ = angles;
  stale_ = true;
  update();
}

QSize C3DModel::PixelSize() const { return size() * devicePixelRatio(); }

QImage C3DModel::RenderFrame() {
  QImage frame;
  const auto edges = turning_ ? CModelRenderer::Edges::Plain : CModelRenderer::Edges::Smooth;
  if (renderer_ && renderer_->Draw(PixelSize(), model_, angles_, edges))
    frame = renderer_->ReadFrame();
  if (frame.isNull()) {
    frame = QImage(PixelSize().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    frame.fill(Qt::white);
  }
  frame.setDevicePixelRatio(devicePixelRatio());
  ++frames_;
  return frame;
}

void C3DModel::SetLive(bool live) {
  if (live == live_) return;
  live_ = live;
  update();
}

void C3DModel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!renderer_) {
    painter.fillRect(rect(), Qt::white);
    return;
  }
  if (stale_ || frame_.size() != PixelSize()) {
    frame_ = RenderFrame();
    stale_ = false;
  }
  painter.drawImage(QPoint(0, 0), frame_);
  if (!live_) painter.fillRect(rect(), QColor(255, 255, 255, kVeilAlpha));
}

void C3DModel::resizeEvent(QResizeEvent* event) {
  CPageWindow::resizeEvent(event);
  stale_ = true;
}

}  // namespace orvane
