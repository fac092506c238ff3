// Reading the program's pictures: JPEG through libjpeg, BMP and the rest through Qt.
#pragma once

#include <QImage>
#include <QString>

namespace qb::ui {

// Picture files larger than this are refused.
inline constexpr qint64 kMaxPictureFileSize = 64 * 1024 * 1024;

// The picture in a file; a null image when the file is missing, too large or not a picture.
QImage LoadPictureFile(const QString& path);

} // namespace qb::ui
