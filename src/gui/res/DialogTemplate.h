#pragma once
// Dialog templates as data: every control of a window with its id, kind, text and place in
// dialog units, per language. One builder turns a template into widgets.

#include <string>
#include <vector>

#include "core/settings/StringTable.h"

namespace orvane {

enum class ControlKind {
  Label,          // static text, left-aligned
  LabelRight,     // static text, right-aligned
  LabelCentreV,   // static text, vertically centred
  LabelMultiLine, // static text that wraps
  HelpMark,       // a small "?" that carries a tooltip
  Button,
  DropList,       // non-editable combo box
  EditList,       // editable combo box
  Edit,           // single-line edit
  MultiEdit,      // multi-line edit with a vertical scroll bar
  Radio,          // radio button; RadioGroup starts a new group
  RadioGroup,
  GroupBox,
  Progress,
  Placeholder,    // an invisible frame whose rectangle places an embedded window
  Custom,         // made by the window's own factory (selector, dial, lamp, chart)
};

/// The id of a control the program never addresses (a fixed caption), as on Windows.
inline constexpr int kUnnumbered = -1;

struct ControlTemplate {
  int id;
  ControlKind kind;
  std::string text;
  int x, y, w, h;   // dialog units
  bool visible = true;
  bool enabled = true;
};

struct DialogTemplate {
  int id;
  int width, height;       // dialog units
  std::string caption;
  std::string fontFamily;  // as the template names it; mapped to an installed face
  int pointSize;
  std::vector<ControlTemplate> controls;
};

}  // namespace orvane
