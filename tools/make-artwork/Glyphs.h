// The small pictures: toolbar glyphs, tree icons and the program icon, drawn with QPainter.
#pragma once

#include <QImage>

// A strip of 16 x 16 glyphs: new, open, save, build, help.
QImage DrawToolbarGlyphs();
// A strip of 16 x 16 tree icons, indexes 0 to 12 (0 to 2 are empty).
QImage DrawTreeIcons();
// The program icon, `size` pixels square.
QImage DrawProgramIcon(int size);
