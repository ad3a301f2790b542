#pragma once
// The link cursor: a 32 x 32 pointing hand with its hot spot at the fingertip, shown over the
// controls that act on a click.

#include <QCursor>
#include <QImage>
#include <QPoint>

// Where the cursor points within its image.
inline constexpr QPoint LinkCursorHotSpot{5, 0};

// The hand as an image (transparent around it).
QImage LinkCursorImage();

// The cursor itself, made once; needs the application object.
const QCursor& LoadLinkCursor();
