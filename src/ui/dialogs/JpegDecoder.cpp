// libjpeg's errors end in longjmp back to DecodeJpeg: nothing with a destructor may live
// between the setjmp and a libjpeg call, so the decoding state is plain data.
#include "ui/dialogs/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace qb::ui {
namespace {

struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr info)
{
    ErrorManager* errors = reinterpret_cast<ErrorManager*>(info->err);
    std::longjmp(errors->jump, 1);
}

void OnMessage(j_common_ptr) {}

// Adobe writes CMYK JPEGs inverted; libjpeg hands the stored values back as they are.
QRgb CmykToRgb(const JSAMPLE* p, bool inverted)
{
    int c = p[0], m = p[1], y = p[2], k = p[3];
    if (!inverted) {
        c = 255 - c;
        m = 255 - m;
        y = 255 - y;
        k = 255 - k;
    }
    return qRgb(c * k / 255, m * k / 255, y * k / 255);
}

// Decodes into `image`, which must be null on entry; false on any libjpeg error.
bool Decode(const unsigned char* data, std::size_t size, QImage* image)
{
    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.output_message = OnMessage;
    // Set after setjmp and read after longjmp: it must live in memory.
    JSAMPLE* volatile row = nullptr;
    if (setjmp(errors.jump)) {
        delete[] row;
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    bool inverted = info.saw_Adobe_marker;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    std::uint64_t pixels = std::uint64_t(info.output_width) * info.output_height;
    int components = info.output_components;
    if (pixels == 0 || pixels > kMaxJpegPixels || components != (cmyk ? 4 : 3)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    *image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                    QImage::Format_RGB32);
    if (image->isNull()) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    row = new JSAMPLE[std::size_t(info.output_width) * static_cast<std::size_t>(components)];
    while (info.output_scanline < info.output_height) {
        int y = static_cast<int>(info.output_scanline);
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(&info, rows, 1) != 1)
            break;
        QRgb* out = reinterpret_cast<QRgb*>(image->scanLine(y));
        for (JDIMENSION x = 0; x < info.output_width; ++x) {
            const JSAMPLE* p = row + std::size_t(x) * static_cast<std::size_t>(components);
            out[x] = cmyk ? CmykToRgb(p, inverted) : qRgb(p[0], p[1], p[2]);
        }
    }
    jpeg_finish_decompress(&info);
    delete[] row;
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

bool LooksLikeJpeg(const unsigned char* data, std::size_t size)
{
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

QImage DecodeJpeg(const unsigned char* data, std::size_t size)
{
    if (!LooksLikeJpeg(data, size))
        return {};
    QImage image;
    if (!Decode(data, size, &image))
        return {};
    return image;
}

} // namespace qb::ui
