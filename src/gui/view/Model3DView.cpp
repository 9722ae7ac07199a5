#include "view/Model3DView.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QVBoxLayout>

#include <GL/glu.h>

#include "view/Load3DS.h"

namespace orvane {

// ---------------------------------------------------------------------------------------
// The surface

CModelGLWidget::CModelGLWidget(const Model3D& model, const scene::Angles& angles,
                               QWidget* parent)
    : QOpenGLWidget(parent), model_(model), angles_(angles) {
  setFormat(C3DModel::ViewFormat());
}

void CModelGLWidget::initializeGL() {
  glShadeModel(GL_SMOOTH);
  glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);

  SetProjection(width(), height());

  // The diffuse colour of front faces follows glColor, so each object shows its own colour.
  glColorMaterial(GL_FRONT, GL_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);

  // Set while the model-view matrix is the identity: the light stays put relative to the
  // camera however the model turns.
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
  glEnable(GL_DEPTH_TEST);
}

void CModelGLWidget::SetProjection(int w, int h) {
  const qreal ratio = devicePixelRatioF();
  glViewport(0, 0, static_cast<GLsizei>(w * ratio), static_cast<GLsizei>(h * ratio));
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(scene::kFieldOfViewDeg, static_cast<GLdouble>(scene::AspectRatio(w, h)),
                 scene::kNearPlane, scene::kFarPlane);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void CModelGLWidget::resizeGL(int w, int h) { SetProjection(w, h); }

void CModelGLWidget::paintGL() {
  RenderScene();
  ++frames_;
}

void CModelGLWidget::RenderScene() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(0.0f, 0.0f, -scene::kModelDistance);
  // T · Ry · Rx · Rz: the heading turns the model about the vertical axis last seen.
  glRotatef(static_cast<float>(angles_.y), 0.0f, 1.0f, 0.0f);
  glRotatef(static_cast<float>(angles_.x), 1.0f, 0.0f, 0.0f);
  glRotatef(static_cast<float>(angles_.z), 0.0f, 0.0f, 1.0f);

  for (std::size_t i = 0; i < model_.objects.size(); ++i) {
    const Model3DObject& object = model_.objects[i];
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

// ---------------------------------------------------------------------------------------
// The view

QSurfaceFormat C3DModel::ViewFormat() {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setRedBufferSize(8);
  format.setGreenBufferSize(8);
  format.setBlueBufferSize(8);
  format.setAlphaBufferSize(0);
  // Asked for 32 bits; the platform settles for the deepest buffer it has (24 under Mesa).
  format.setDepthBufferSize(32);
  format.setStencilBufferSize(0);
  format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setVersion(2, 1);
  return format;
}

bool C3DModel::OpenGLAvailable() {
  static const bool available = [] {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
      return false;
    QOpenGLContext context;
    context.setFormat(ViewFormat());
    if (!context.create() || context.isOpenGLES()) return false;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface)) return false;
    const QSurfaceFormat got = context.format();
    context.doneCurrent();
    // A core profile from 3.2 on has no fixed-function pipeline.
    return got.profile() != QSurfaceFormat::CoreProfile ||
           got.version() < qMakePair(3, 2);
  }();
  return available;
}

C3DModel::C3DModel(AppState& state, CEventLoop& loop, QWidget* parent)
    : CPageWindow(parent, loop), state_(state) {
  // Loaded once; a model that did not load has no objects and the view shows white only.
  Load3DS(kModelFile, state_.model3D);
  angles_ = scene::RotationFor(state_.deviceModel.load(), state_.attitudeReading);

  if (OpenGLAvailable()) {
    surface_ = new CModelGLWidget(state_.model3D, angles_, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(surface_);
  }

  Host().SetTimerHandler([this](int) { Tick(); });
  Host().StartTimer(TIMER_REDRAW, kRedrawPeriodMs);
}

void C3DModel::Tick() {
  ++ticks_;
  angles_ = scene::RotationFor(state_.deviceModel.load(), state_.attitudeReading);
  if (surface_) surface_->update();
}

}  // namespace orvane
