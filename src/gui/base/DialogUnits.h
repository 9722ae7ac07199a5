#pragma once
// Dialog units to pixels, from the template's font as Windows does it: horizontal base unit
// = average width of the 52 Latin letters, vertical = the font's height; x·cx/4, y·cy/8.

#include <QFont>
#include <QRect>

#include <string>

namespace orvane {

/// The installed face that stands in for a template's font name (pinned, so geometry is
/// the same on every machine): Liberation for the Latin faces, WenQuanYi for the Chinese.
QString InstalledFamily(const std::string& templateFamily);
/// Registers the substitutions with Qt, so any font named by the program resolves alike.
void InstallFontSubstitutions();
/// The template font at 96 dots per inch, whatever the screen reports.
QFont TemplateFont(const std::string& family, int pointSize);

class CDialogUnits {
 public:
  explicit CDialogUnits(const QFont& font);
  int BaseX() const { return cx_; }
  int BaseY() const { return cy_; }
  int X(int dlu) const;
  int Y(int dlu) const;
  QRect Rect(int x, int y, int w, int h) const;

 private:
  int cx_, cy_;
};

}  // namespace orvane
