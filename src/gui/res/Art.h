#pragma once
// The program's pictures, drawn here by code: window backgrounds, page-selector strips and
// masks, toolbar images and the icon. Numbers are the resource ids the windows ask for (the
// backgrounds' with the main window's state, which names its background).

#include <QIcon>
#include <QImage>

#include "core/settings/StringTable.h"
#include "core/window/WindowState.h"

namespace orvane {

constexpr int IDB_TOOLBAR = 160;
constexpr int IDB_SELECTOR_EN_LEFT = 161;
constexpr int IDB_SELECTOR_MASK_LEFT = 162;
constexpr int IDB_SELECTOR_EN_RIGHT = 164;
constexpr int IDB_SELECTOR_MASK_RIGHT = 165;
constexpr int IDB_SELECTOR_CH_LEFT = 170;
constexpr int IDB_SELECTOR_CH_RIGHT = 171;

/// The web address shown at the bottom of the window and opened by its link area.
extern const char* const kHomePageUrl;

/// Bitmap `id` at its designed size in logical pixels, drawn at `dpr` device pixels each:
/// backgrounds 167/168 (1830 × 1009), selector strips 161/164/170/171 and masks 162/165
/// (530 × 30), toolbar images 160 (109 × 17). A null image for any other id.
QImage LoadBitmap(int id, qreal dpr = 1);

// The pictures drawn for the size they are shown at — `size` logical pixels at `dpr` device
// pixels each — so they stay sharp at any size and scale factor; never a bitmap scaled.

/// The main window's background for a client area of `size`: panels, headings, title, logo
/// and web address behind the template's controls.
QImage BackgroundPicture(Language language, QSize size, qreal dpr);
/// The page selector: tab `active` (0 left, 1 right) dark, the other grey, with captions.
QImage SelectorStrip(int active, Language language, QSize size, qreal dpr);
/// Light grey over tab `half`, white elsewhere: ANDed with a strip it darkens that half.
QImage SelectorMask(int half, QSize size, qreal dpr);
/// Icon group 159.
QIcon AppIcon();
/// The icon drawn at `size` × `size` pixels (the desktop's icon files are made from it).
QImage AppIconImage(int size);

}  // namespace orvane
