// A BMP picture of the package (welcome, top-frame and advertisement pictures) held as a GDI
// bitmap and drawn scaled into a rectangle.
#pragma once

#include "runtime/win32/Handles.h"

#include <windows.h>

#include <string>

namespace qb {

class CBitmapPicture
{
public:
    // Makes the bitmap from the bytes of a BMP file; false (and no picture) when they are not a
    // BMP file Windows can read or are cut short.
    bool Load(const std::string& bytes);
    bool IsLoaded() const { return static_cast<bool>(m_bitmap); }
    SIZE GetSize() const { return m_size; }
    // Draws the picture stretched into `box`, smoothed; nothing without a picture.
    void Draw(HDC dc, const RECT& box) const;

private:
    CBitmap m_bitmap;
    SIZE m_size{0, 0};
};

} // namespace qb
