// Toolbar glyphs, tree icons and the program icon.
#include "Glyphs.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

const QColor kNavy(0, 0, 128);
const QColor kOutline(40, 60, 120);
const QColor kPaper(255, 255, 255);
// The folder's back panel and outline use the dark shade, and its front face uses the light one.
const QColor kFolder(240, 196, 72);
const QColor kFolderDark(196, 146, 30);
const QColor kBlue(58, 110, 220);
const QColor kGreen(60, 160, 80);
const QColor kRed(200, 50, 50);
const QColor kBrown(176, 122, 64);

using Draw = std::function<void(QPainter&)>;

// Lays the cells out left to right, cell i starting at x = 16 * i, on a transparent image 16
// pixels high. A null cell is skipped but still takes its 16 pixels, so later indexes keep their
// place. For example, four cells with the first one null give a 64 x 16 image whose x 0..15 stays
// empty.
QImage Strip(const std::vector<Draw>& cells)
{
    QImage strip(16 * static_cast<int>(cells.size()), 16, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    for (size_t i = 0; i < cells.size(); ++i) {
        if (!cells[i])
            continue;
        // Save and restore undo the translation, pen and brush after each cell, so no cell
        // inherits another's state. The translation lets every cell draw in its own 0..16
        // coordinates.
        p.save();
        p.translate(16.0 * static_cast<double>(i), 0);
        cells[i](p);
        p.restore();
    }
    return strip;
}

// Draws a sheet whose top-right corner is cut 4 units in. The two lines after the path draw the
// folded flap. Callers pass half-unit edges such as 2.5, so the 1-pixel antialiased pen covers
// whole pixels.
void Page(QPainter& p, QRectF r)
{
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 4, r.top());
    path.lineTo(r.right(), r.top() + 4);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(kOutline, 1));
    p.setBrush(kPaper);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - 4, r.top()), QPointF(r.right() - 4, r.top() + 4));
    p.drawLine(QPointF(r.right() - 4, r.top() + 4), QPointF(r.right(), r.top() + 4));
}

// Draws `count` lines spaced 2.5 units apart. For example, top 5.5 with count 4 gives lines at y
// 5.5, 8, 10.5 and 13. The pen is left set to the line colour.
void Lines(QPainter& p, double left, double right, double top, int count)
{
    p.setPen(QPen(QColor(120, 140, 190), 1));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(left, top + 2.5 * i), QPointF(right, top + 2.5 * i));
}

// Draws the back panel first, with its tab rising between left and left + 6.5, and the front face
// over it. When open, the front is a slanted quad that starts at top + 6 and reaches one unit past
// the right edge. When closed, it is a rectangle from top + 5 to the bottom.
void Folder(QPainter& p, QRectF r, bool open)
{
    p.setPen(QPen(kFolderDark, 1));
    p.setBrush(kFolderDark.lighter(120));
    QPainterPath back;
    back.moveTo(r.left(), r.bottom());
    back.lineTo(r.left(), r.top() + 1);
    back.lineTo(r.left() + 5, r.top() + 1);
    back.lineTo(r.left() + 6.5, r.top() + 3);
    back.lineTo(r.right(), r.top() + 3);
    back.lineTo(r.right(), r.bottom());
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(kFolder);
    QPainterPath front;
    if (open) {
        front.moveTo(r.left(), r.bottom());
        front.lineTo(r.left() + 3, r.top() + 6);
        front.lineTo(r.right() + 1, r.top() + 6);
        front.lineTo(r.right() - 2, r.bottom());
    } else {
        front.addRect(QRectF(r.left(), r.top() + 5, r.width(), r.height() - 5));
    }
    front.closeSubpath();
    p.drawPath(front);
}

// Draws the body, a lighter lid band 3 units deep and a pale strap down the centre. The strap's
// 1.4 pen is left on the painter, and each caller sets its own pen before drawing anything more.
void Box(QPainter& p, QRectF r)
{
    p.setPen(QPen(kBrown.darker(150), 1));
    p.setBrush(kBrown);
    p.drawRect(r);
    p.setBrush(kBrown.lighter(125));
    p.drawRect(QRectF(r.left(), r.top(), r.width(), 3));
    p.setPen(QPen(QColor(240, 220, 170), 1.4));
    p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
}

// A white frame with a blue title band 3 units deep, and a small pale block at its lower right.
void Window(QPainter& p)
{
    p.setPen(QPen(kOutline, 1));
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 1.5, 1.5);
    p.setBrush(kBlue);
    p.drawRect(QRectF(1.5, 2.5, 13, 3));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 210, 240));
    p.drawRect(QRectF(9, 10, 4.5, 2.5));
}

} // namespace

// The order of the cells fixes each glyph's x offset (new 0, open 16, save 32, build 48, help 64),
// so it must match the order the header lists.
QImage DrawToolbarGlyphs()
{
    return Strip({
        [](QPainter& p) { // new
            Page(p, QRectF(2.5, 1.5, 10, 13));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 200, 0));
            QPainterPath star;
            // Ten points alternate between radius 4 and radius 1.6, 36 degrees apart, starting
            // straight up at -pi/2. For example, i = 0 gives the top tip at (11.5, 7.5).
            for (int i = 0; i < 10; ++i) {
                double a = i * 3.14159265 / 5 - 3.14159265 / 2;
                double radius = i % 2 ? 1.6 : 4.0;
                QPointF pt(11.5 + radius * std::cos(a), 11.5 + radius * std::sin(a));
                // The first point starts the path and each later point extends it.
                i ? star.lineTo(pt) : star.moveTo(pt);
            }
            star.closeSubpath();
            p.drawPath(star);
        },
        [](QPainter& p) { Folder(p, QRectF(1.5, 3.5, 12, 10), true); }, // open
        [](QPainter& p) {                                               // save
            p.setPen(QPen(kOutline, 1));
            p.setBrush(kBlue);
            p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
            p.setBrush(kPaper);
            p.drawRect(QRectF(4, 1.5, 8, 5));
            p.setBrush(QColor(210, 215, 230));
            p.drawRect(QRectF(4, 9, 8, 5.5));
            p.setPen(Qt::NoPen);
            p.setBrush(kOutline);
            p.drawRect(QRectF(9, 2.5, 2, 3));
        },
        [](QPainter& p) { // build: a box and an arrow into it
            Box(p, QRectF(2.5, 7.5, 11, 7));
            p.setPen(Qt::NoPen);
            p.setBrush(kGreen);
            QPainterPath arrow;
            // The shaft runs from x 6.5 to 9.5 down to y 4, and the head spans x 4..12 down to the
            // tip at (8, 8.5). The tip overlaps the box's top edge at 7.5 by one unit.
            arrow.moveTo(6.5, 0.5);
            arrow.lineTo(9.5, 0.5);
            arrow.lineTo(9.5, 4);
            arrow.lineTo(12, 4);
            arrow.lineTo(8, 8.5);
            arrow.lineTo(4, 4);
            arrow.lineTo(6.5, 4);
            arrow.closeSubpath();
            p.drawPath(arrow);
        },
        [](QPainter& p) { // help
            p.setPen(QPen(kBlue.darker(130), 1));
            p.setBrush(kBlue);
            p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
            // If this font family is not installed, Qt's font matching substitutes another one, so
            // the question mark can look different from machine to machine.
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(11);
            font.setBold(true);
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, QStringLiteral("?"));
        },
    });
}

// Thirteen cells make a 208-pixel-wide strip. The three null cells keep each icon at x = 16 *
// index; for example, icon 6 covers x 96..111.
QImage DrawTreeIcons()
{
    return Strip({
        nullptr,
        nullptr,
        nullptr,
        [](QPainter& p) { // 3: project properties
            Page(p, QRectF(2.5, 1.5, 11, 13));
            Lines(p, 4.5, 10.5, 5.5, 4);
            p.setPen(QPen(kRed, 1.6));
            p.drawLine(QPointF(9, 13), QPointF(14, 8));
        },
        [](QPainter& p) { // 4: bound folders
            Folder(p, QRectF(1.5, 2.5, 12, 9), false);
            p.setPen(QPen(kBlue, 1.6));
            p.setBrush(Qt::NoBrush);
            // Two overlapping rings sit over the folder's lower right corner.
            p.drawEllipse(QRectF(7.5, 10, 4, 4));
            p.drawEllipse(QRectF(10.5, 11, 4, 4));
        },
        [](QPainter& p) { // 5: optional components
            p.setPen(QPen(kOutline, 1));
            p.setBrush(kGreen);
            p.drawRect(QRectF(1.5, 8.5, 6, 6));
            p.setBrush(kBlue);
            p.drawRect(QRectF(8.5, 8.5, 6, 6));
            p.setBrush(kFolder);
            p.drawRect(QRectF(5, 1.5, 6, 6));
        },
        [](QPainter& p) { Window(p); }, // 6: installer pages
        [](QPainter& p) {               // 7: shortcuts
            p.setPen(QPen(kOutline, 1));
            p.setBrush(kPaper);
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
            p.setPen(QPen(kBlue, 2));
            p.drawLine(QPointF(4.5, 11.5), QPointF(11, 5));
            p.drawLine(QPointF(11, 5), QPointF(6.5, 5));
            p.drawLine(QPointF(11, 5), QPointF(11, 9.5));
        },
        [](QPainter& p) { // 8: file lists
            Page(p, QRectF(4.5, 1.5, 9, 11));
            Page(p, QRectF(2.5, 3.5, 9, 11));
            Lines(p, 4, 9.5, 7, 3);
        },
        [](QPainter& p) { // 9: registry
            p.setPen(QPen(kOutline, 1));
            const QColor colours[] = {kBlue, kGreen, kRed, kFolder};
            for (int i = 0; i < 4; ++i) {
                p.setBrush(colours[i]);
                // i % 2 picks the column and i / 2 the row, 7 units apart. For example, i = 3
                // gives the square at (8.5, 8.5).
                p.drawRect(QRectF(1.5 + 7 * (i % 2), 1.5 + 7 * (i / 2), 6, 6));
            }
        },
        [](QPainter& p) { // 10: fonts
            QFont font(QStringLiteral("DejaVu Serif"));
            font.setPixelSize(15);
            font.setBold(true);
            p.setFont(font);
            p.setPen(kNavy);
            // The letter is centred in the whole 16 x 16 cell, not in a smaller box.
            p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("A"));
        },
        [](QPainter& p) { // 11: uninstall
            p.setPen(QPen(kOutline, 1));
            p.setBrush(QColor(200, 205, 215));
            p.drawRect(QRectF(3.5, 4.5, 9, 10));
            p.drawRect(QRectF(2, 2.5, 12, 2));
            p.setPen(QPen(kRed, 1.8));
            p.drawLine(QPointF(6, 7), QPointF(10, 12));
            p.drawLine(QPointF(10, 7), QPointF(6, 12));
        },
        [](QPainter& p) { // 12: files stored without compression
            Box(p, QRectF(1.5, 5.5, 13, 9));
            p.setPen(QPen(kBlue, 1.6));
            p.drawLine(QPointF(4, 2), QPointF(12, 2));
            p.drawLine(QPointF(4, 4.2), QPointF(12, 4.2));
        },
    });
}

// Everything is drawn in a 64-unit design space scaled to `size`. For example, size 96 scales by
// 1.5, so the 2..62 rounded square lands at 3..93.
QImage DrawProgramIcon(int size)
{
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    QLinearGradient sky(0, 0, 0, 64);
    sky.setColorAt(0, QColor(110, 150, 235));
    sky.setColorAt(1, QColor(40, 70, 170));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    Box(p, QRectF(12, 30, 34, 24));
    // The quill: a feather over the box.
    QPainterPath feather;
    feather.moveTo(52, 6);
    // Two cubic curves run from (52, 6) to (24, 40) and back again, enclosing the feather's
    // outline. The line drawn after them is its shaft.
    feather.cubicTo(36, 10, 26, 24, 24, 40);
    feather.cubicTo(34, 34, 48, 24, 52, 6);
    p.setBrush(QColor(250, 250, 255));
    p.setPen(QPen(QColor(30, 40, 90), 1.2));
    p.drawPath(feather);
    p.drawLine(QPointF(50, 9), QPointF(22, 46));
    return icon;
}
