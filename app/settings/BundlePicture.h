#pragma once

#include <QImage>
#include <QSize>

namespace corvana {

// A picture of a class's own resource bundle (":/<bundle>.bundle/<name>.svg") drawn at
// `size`; a null image when it is missing.
QImage bundlePicture(const char* bundle, const char* name, const QSize& size);

} // namespace corvana
