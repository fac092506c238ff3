// BMP pictures of the package as GDI bitmaps.
#include "runtime/win32/BitmapPicture.h"

#include <cstring>

namespace qb {

bool CBitmapPicture::Load(const std::string& bytes)
{
    // Drops any earlier picture first, so every failed load below leaves no picture.
    m_bitmap.Reset();
    BITMAPFILEHEADER file;
    BITMAPINFOHEADER info;
    if (bytes.size() < sizeof file + sizeof info)
        return false;
    std::memcpy(&file, bytes.data(), sizeof file);
    std::memcpy(&info, bytes.data() + sizeof file, sizeof info);
    if (file.bfType != 0x4D42 || info.biSize < sizeof info || info.biWidth <= 0 || info.biHeight == 0 ||
        info.biWidth > 8192 || info.biHeight > 8192 || info.biHeight < -8192 ||
        file.bfOffBits >= bytes.size())
        return false;
    // A negative height marks rows stored top-down; the drawn size uses its magnitude.
    const int height = info.biHeight < 0 ? -info.biHeight : info.biHeight;
    // Each row is padded to a whole number of 32-bit words: a width of 10 at 24 bits gives (240 +
    // 31) / 32 = 8 words, so 32 bytes.
    const unsigned long long stride =
        ((static_cast<unsigned long long>(info.biWidth) * info.biBitCount + 31) / 32) * 4;
    // Only uncompressed pixel data has a size known from the header, so only it is checked against
    // the bytes after bfOffBits.
    if (info.biCompression == BI_RGB &&
        stride * static_cast<unsigned long long>(height) > bytes.size() - file.bfOffBits)
        return false;
    // The colour table follows the header within bfOffBits; Windows reads it from there.
    if (sizeof file + info.biSize > file.bfOffBits)
        return false;
    const auto* header = reinterpret_cast<const BITMAPINFO*>(bytes.data() + sizeof file);
    const CWindowDc screen(nullptr);
    m_bitmap.Reset(CreateDIBitmap(screen.Get(), &header->bmiHeader, CBM_INIT, bytes.data() + file.bfOffBits,
                                  header, DIB_RGB_COLORS));
    m_size = {info.biWidth, height};
    return static_cast<bool>(m_bitmap);
}

void CBitmapPicture::Draw(HDC dc, const RECT& box) const
{
    if (!m_bitmap)
        return;
    const CMemoryDc memory(CreateCompatibleDC(dc));
    HGDIOBJ old = SelectObject(memory.Get(), m_bitmap.Get());
    // HALFTONE requires the brush origin to be set again after it, hence the next call.
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchBlt(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, memory.Get(), 0, 0,
               m_size.cx, m_size.cy, SRCCOPY);
    // Puts back the DC's original bitmap so m_bitmap is no longer selected into it.
    SelectObject(memory.Get(), old);
}

} // namespace qb
