// make-artwork DATA_FOLDER: draws every picture of the program folder that is ours to make.
#include "Glyphs.h"
#include "InstallerPages.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <cmath>
#include <cstdio>

namespace {

// Blends each channel on a straight line and rounds it: t = 0 gives a and t = 1 gives b. For
// example, 243 and 201 at t = 0.5 give 222. Alpha is not blended.
QColor Mix(const QColor& a, const QColor& b, double t)
{
    auto channel = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()));
}

bool SaveBmp(const QImage& image, const QString& path)
{
    // 24-bit pictures: no alpha channel.
    return image.convertToFormat(QImage::Format_RGB32).save(path, "BMP");
}

// A white base in the same 32-bit format that SaveBmp converts to.
QImage Canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The dialog background: light blue at both edges, nearly white around the middle column.
QImage DialogBackground()
{
    QImage image = Canvas(1024, 10);
    const QColor edge(201, 214, 248);
    const QColor middle(243, 246, 253);
    for (int x = 0; x < 1024; ++x) {
        // t is the distance from the centre as a fraction of the half-width: 1 at x = 0 and near 0
        // at x 511..512. Raising it to the 1.6 power keeps the middle light longer; for example, t
        // = 0.5 mixes in only about 0.33 of the edge colour.
        double t = std::abs(x - 511.5) / 511.5;
        QColor c = Mix(middle, edge, std::pow(t, 1.6));
        // All ten rows of a column get the same colour.
        for (int y = 0; y < 10; ++y)
            image.setPixelColor(x, y, c);
    }
    return image;
}

// The close button: a rounded red square with a white diagonal cross.
QImage CloseButton(const QColor& red)
{
    QImage image = Canvas(21, 21);
    // A BMP has no transparency, so the corners outside the rounded square keep this solid colour.
    image.fill(QColor(203, 215, 248));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 0, 0, 21);
    shade.setColorAt(0, red.lighter(125));
    shade.setColorAt(1, red.darker(115));
    p.setPen(QPen(red.darker(150), 1));
    p.setBrush(shade);
    p.drawRoundedRect(QRectF(0.5, 0.5, 20, 20), 4, 4);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6.5, 6.5), QPointF(14.5, 14.5));
    p.drawLine(QPointF(14.5, 6.5), QPointF(6.5, 14.5));
    return image;
}

// The page background, tiled: near white with a faint dot grid.
QImage PageBackground()
{
    QImage image = Canvas(64, 64);
    image.fill(QColor(248, 250, 255));
    for (int y = 0; y < 64; y += 8)
        for (int x = 0; x < 64; x += 8)
            image.setPixelColor(x + (y / 8 % 2) * 4, y, QColor(226, 233, 250));
    return image;
}

// Each row is one colour from `top` down to `bottom`. An invalid `lastLine` keeps the plain
// gradient; a valid one replaces only the last row. h must be at least 2, since the step divides
// by h - 1.
QImage VerticalGradient(int w, int h, const QColor& top, const QColor& bottom, const QColor& lastLine)
{
    QImage image = Canvas(w, h);
    for (int y = 0; y < h; ++y) {
        QColor c = y == h - 1 && lastLine.isValid() ? lastLine : Mix(top, bottom, double(y) / (h - 1));
        for (int x = 0; x < w; ++x)
            image.setPixelColor(x, y, c);
    }
    return image;
}

void DrawText(QPainter& p, const QRectF& r, const QString& text, int pixels, bool bold, const QColor& colour,
              int align = Qt::AlignLeft | Qt::AlignVCenter,
              const QString& family = QStringLiteral("DejaVu Sans"))
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, align, text);
}

// The default top picture of the installer's pages (548 x 62).
QImage TopFramePicture()
{
    QImage image = Canvas(548, 62);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 548, 0);
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(0.6, QColor(236, 242, 253));
    g.setColorAt(1, QColor(196, 212, 248));
    p.fillRect(image.rect(), g);
    p.fillRect(QRect(0, 61, 548, 1), QColor(150, 176, 237));
    // The icon is drawn at 96 pixels and scaled into a 48-pixel box, leaving a 14-pixel margin at
    // the right.
    p.drawImage(QRectF(486, 7, 48, 48), DrawProgramIcon(96));
    return image;
}

// The default picture of the welcome page (164 x 314).
QImage WelcomePicture()
{
    QImage image = Canvas(164, 314);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 314);
    g.setColorAt(0, QColor(32, 60, 150));
    g.setColorAt(1, QColor(120, 160, 235));
    p.fillRect(image.rect(), g);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        p.setBrush(QColor(255, 255, 255, 18 + 6 * i));
        // Six ellipses share the centre (82, 250). Each is smaller than the last (radii 150 x 60
        // down to 40 x 20) and more opaque (alpha 18 up to 48), so the overlaps brighten toward
        // the centre.
        p.drawEllipse(QPointF(82, 250), 150 - 22 * i, 60 - 8 * i);
    }
    p.drawImage(QRectF(34, 56, 96, 96), DrawProgramIcon(192));
    return image;
}

// The about picture.
QImage AboutPicture()
{
    QImage image = Canvas(480, 300);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, 480, 300);
    g.setColorAt(0, QColor(245, 248, 255));
    g.setColorAt(1, QColor(190, 208, 248));
    p.fillRect(image.rect(), g);
    QLinearGradient band(0, 0, 0, 70);
    band.setColorAt(0, QColor(58, 96, 200));
    band.setColorAt(1, QColor(30, 58, 150));
    p.fillRect(QRect(0, 0, 480, 70), band);
    p.drawImage(QRectF(24, 88, 112, 112), DrawProgramIcon(224));
    DrawText(p, QRectF(24, 10, 440, 50), QStringLiteral("Quillbundle 5.4"), 30, true, Qt::white);
    DrawText(p, QRectF(160, 92, 300, 26), QStringLiteral("Installer authoring tool"), 18, true,
             QColor(0, 0, 128));
    // A font family with CJK characters is passed for this line.
    DrawText(p, QRectF(160, 120, 300, 26), QString::fromUtf8("安装程序制作工具"), 18, false,
             QColor(0, 0, 128), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Noto Sans CJK SC"));
    DrawText(p, QRectF(160, 156, 300, 60),
             QStringLiteral("Describe what your installer does, bind your folders, and build one package."),
             13, false, QColor(30, 40, 90), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    p.fillRect(QRect(24, 236, 432, 1), QColor(150, 176, 237));
    DrawText(p, QRectF(24, 244, 432, 40), QStringLiteral("Click or press any key to close this window."), 12,
             false, QColor(60, 70, 120));
    return image;
}

// The name of a new project in an interface text file ("My Software").
QString DefaultProjectName(const QString& languageFile)
{
    QFile file(languageFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression name(QStringLiteral("<MyProjectName>([^<]*)</MyProjectName>"));
    return name.match(QString::fromUtf8(file.readAll())).captured(1);
}

// Every picture of the data folder on one sheet, the small ones enlarged four times.
bool WritePreview(const QString& folder, const QString& target)
{
    const char* names[] = {"CloseButton.bmp",      "CloseButtonHover.bmp", "CloseButtonDown.bmp",
                           "ToolbarGlyphs.png",    "TreeIcons.png",        "Quillbundle.png",
                           "bkimage.bmp",          "Border.bmp",           "Toolbar.bmp",
                           "DialogBackground.bmp", "TopFramePicture.bmp",  "WelcomeWndPicture.bmp",
                           "Picture/About.jpg"};
    QImage sheet(1100, 1000, QImage::Format_RGB32);
    sheet.fill(QColor(128, 128, 128));
    QPainter p(&sheet);
    int x = 10, y = 10, rowHeight = 0;
    for (const char* name : names) {
        QImage image(QDir(folder).filePath(QString::fromLatin1(name)));
        if (image.isNull())
            return false;
        if (image.width() <= 256 && image.height() <= 64)
            image = image.scaled(image.size() * 4);
        // When a picture would pass the sheet's right edge, it starts a new row below the tallest
        // picture of the current row.
        if (x + image.width() > sheet.width()) {
            x = 10;
            y += rowHeight + 10;
            rowHeight = 0;
        }
        p.drawImage(x, y, image);
        x += image.width() + 10;
        rowHeight = std::max(rowHeight, image.height());
    }
    return sheet.save(target);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    // With two arguments the tool only lays out the existing pictures and draws nothing new.
    if (argc == 3) // make-artwork DATA_FOLDER PREVIEW.png: one PNG with every picture, enlarged
        return WritePreview(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-artwork DATA_FOLDER [PREVIEW.png]\n");
        return 2;
    }
    const QDir data(QString::fromLocal8Bit(argv[1]));
    data.mkpath(QStringLiteral("Picture"));
    auto path = [&data](const char* name) { return data.filePath(QString::fromLatin1(name)); };
    // Using &= still attempts every save after a failure, and any single failure makes the exit
    // code 1.
    bool ok = true;
    ok &= SaveBmp(DialogBackground(), path("DialogBackground.bmp"));
    ok &= SaveBmp(CloseButton(QColor(204, 52, 44)), path("CloseButton.bmp"));
    ok &= SaveBmp(CloseButton(QColor(236, 102, 88)), path("CloseButtonHover.bmp"));
    ok &= SaveBmp(CloseButton(QColor(140, 22, 18)), path("CloseButtonDown.bmp"));
    ok &= SaveBmp(PageBackground(), path("bkimage.bmp"));
    // An invalid QColor leaves the last row as part of the plain gradient.
    ok &= SaveBmp(VerticalGradient(64, 64, QColor(236, 241, 253), QColor(212, 223, 250), QColor()),
                  path("Border.bmp"));
    // Here the last row is replaced by the darker blue line.
    ok &=
        SaveBmp(VerticalGradient(64, 33, QColor(250, 252, 255), QColor(204, 218, 248), QColor(150, 176, 237)),
                path("Toolbar.bmp"));
    ok &= SaveBmp(TopFramePicture(), path("TopFramePicture.bmp"));
    ok &= SaveBmp(WelcomePicture(), path("WelcomeWndPicture.bmp"));
    ok &= DrawToolbarGlyphs().save(path("ToolbarGlyphs.png"));
    ok &= DrawTreeIcons().save(path("TreeIcons.png"));
    // The program icon is saved at 64 pixels, its design size, so it is drawn unscaled.
    ok &= DrawProgramIcon(64).save(path("Quillbundle.png"));
    ok &= AboutPicture().save(path("Picture/About.jpg"), "JPG", 90);
    // The previews of the installer's pages, drawn after the two pictures they show.
    const QString projectName = DefaultProjectName(data.filePath(QStringLiteral("Config/English.xml")));
    for (int id : kInstallerPageIds) {
        const QImage page = DrawInstallerPage(id, data.filePath(QStringLiteral("Config/Installer-409.ini")),
                                              QStringLiteral("409"), projectName, data.path());
        // A null page, meaning its texts or pictures were unreadable, counts as a failure. Each
        // page is saved under its ID, for example Picture/2002.jpg.
        ok &= !page.isNull() && page.save(data.filePath(QStringLiteral("Picture/%1.jpg").arg(id)), "JPG", 92);
    }
    if (!ok) {
        std::fprintf(stderr, "make-artwork: a picture could not be written\n");
        return 1;
    }
    return 0;
}
