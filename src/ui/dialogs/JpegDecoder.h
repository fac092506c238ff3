// JPEG decoding with libjpeg into a QImage.
#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>

namespace qb::ui {

// Pictures larger than this many pixels are refused rather than decoded.
inline constexpr std::uint64_t kMaxJpegPixels = 64ull * 1024 * 1024;

// True when the bytes start like a JPEG file (FF D8 FF).
bool LooksLikeJpeg(const unsigned char* data, std::size_t size);

// Decodes a whole JPEG file held in memory (baseline or progressive; grey, colour or CMYK).
// Gives a null image when the data is damaged, truncated or too large.
QImage DecodeJpeg(const unsigned char* data, std::size_t size);

} // namespace qb::ui
