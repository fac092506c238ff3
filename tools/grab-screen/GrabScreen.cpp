// grab-screen OUT.png: saves the whole X screen, cut to the rectangle that holds every pixel
// other than the screen's empty black.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv)
{
    // The application object is created before the argument check, so it can take Qt's own
    // command-line options out of argc and argv before the count is tested.
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: grab-screen OUT.png\n");
        return 2;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1;
    // Window id 0 grabs the whole screen. RGB32 stores each pixel as one 32-bit QRgb, which lets
    // the scan below read each line directly.
    QImage image = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    // The bounds start inverted, so the first non-black pixel sets all four of them. For example,
    // a single lit pixel at (5, 7) gives a 1 x 1 crop.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The mask drops the alpha byte, so only pixels whose red, green and blue are all zero
            // are skipped.
            if ((line[x] & 0xFFFFFF) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // This test fails only when every pixel is black, and then the full black image is saved
    // uncropped.
    if (right >= left && bottom >= top)
        image = image.copy(left, top, right - left + 1, bottom - top + 1);
    return image.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
