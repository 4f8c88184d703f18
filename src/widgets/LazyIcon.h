#pragma once

#include <QIcon>
#include <QStyle>

class QWidget;

// The style's standard picture, fetched from the style only when first drawn
// or measured. Fetching one reads the icon theme and decodes the picture at
// every size the style has: a good part of the window's start when done for
// every button, most of them on pages not yet shown.
QIcon LazyStandardIcon(const QWidget* owner, QStyle::StandardPixmap which);
