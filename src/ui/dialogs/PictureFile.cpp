// Picture files by their content, not their name.
#include "ui/dialogs/PictureFile.h"

#include "ui/dialogs/JpegDecoder.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace qb::ui {

// Files over 64 MiB are refused before any byte is read. Content starting FF D8 FF goes to libjpeg
// whatever the file's name. A JPEG that fails there gives a null image and is not retried through
// Qt. Other content goes to QImageReader, which judges the format from the buffered bytes.
QImage LoadPictureFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxPictureFileSize)
        return {};
    QByteArray bytes = file.readAll();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    if (LooksLikeJpeg(data, static_cast<std::size_t>(bytes.size())))
        return DecodeJpeg(data, static_cast<std::size_t>(bytes.size()));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    return reader.read();
}

} // namespace qb::ui
