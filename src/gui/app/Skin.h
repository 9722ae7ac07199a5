#pragma once
// The skin: "../config/Com.smf" is a Qt style sheet whose selectors are the skin names
// ("ACC_68_DL", "Button_Save", "Edit_Rec", "Combo_Edit", "Radio_Get"). A missing or broken
// file leaves the plain look.

#include <QString>
#include <QWidget>

namespace orvane {

/// Reads the skin file; an empty text when it is missing or unreadable.
QString LoadSkinFile(const QString& path);
/// Gives a window or control a skin name: the style sheet selects it as [skin="NAME"].
void SetSkin(QWidget* widget, const char* skinName);

}  // namespace orvane
