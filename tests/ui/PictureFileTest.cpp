// Picture files: JPEG through libjpeg, BMP through Qt, and damaged files.
#include "UiTestSupport.h"

#include "ui/dialogs/JpegDecoder.h"
#include "ui/dialogs/PictureFile.h"

#include <QBuffer>
#include <QTest>

using namespace qb;
using namespace qb::ui;

namespace {

// Converts the std::string paths that the test helpers return into the QString that
// LoadPictureFile takes.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// A JPEG written by Qt's own writer, so the decoder is checked against another implementation.
QByteArray EncodeJpeg(const QImage& image, int quality = 95)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", quality);
    return bytes;
}

QImage Decode(const QByteArray& bytes)
{
    // DecodeJpeg reads a raw byte pointer and a length, so the QByteArray's data is passed as
    // unsigned bytes with its size.
    return DecodeJpeg(reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()));
}

// Each colour channel is compared on its own and alpha is ignored. For example, (200, 40, 40)
// against (190, 45, 38) passes at the default tolerance of 12, because the largest difference is
// 10.
bool Near(const QColor& a, const QColor& b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class PictureFileTest : public QObject
{
    Q_OBJECT

private slots:
    void decodesColourAndGreyJpegs()
    {
        // The left half is red and the right half is blue. Both sample points sit well inside
        // their half, away from the seam, where lossy compression smears the two colours together.
        QImage colour(64, 32, QImage::Format_RGB32);
        colour.fill(QColor(200, 40, 40));
        for (int x = 32; x < 64; ++x)
            for (int y = 0; y < 32; ++y)
                colour.setPixelColor(x, y, QColor(30, 60, 220));
        QImage decoded = Decode(EncodeJpeg(colour));
        QCOMPARE(decoded.size(), QSize(64, 32));
        QVERIFY(Near(decoded.pixelColor(8, 8), QColor(200, 40, 40)));
        QVERIFY(Near(decoded.pixelColor(56, 24), QColor(30, 60, 220)));

        // Neither 17 nor 9 is a multiple of JPEG's 8-pixel block, so the size check shows that the
        // decoder crops the block padding. A flat grey keeps its value closely, which allows the
        // tighter tolerance of 4.
        QImage grey(17, 9, QImage::Format_Grayscale8);
        grey.fill(120);
        decoded = Decode(EncodeJpeg(grey));
        QCOMPARE(decoded.size(), QSize(17, 9));
        QVERIFY(Near(decoded.pixelColor(8, 4), QColor(120, 120, 120), 4));
    }

    void readsTheProgramsPicturesByContent()
    {
        // QB_DATA_DIR is a string literal joined to the relative path. The expected sizes are
        // those of the pictures in the data folder.
        QImage about = LoadPictureFile(QStringLiteral(QB_DATA_DIR "Picture/About.jpg"));
        QCOMPARE(about.size(), QSize(480, 300));
        QCOMPARE(LoadPictureFile(QStringLiteral(QB_DATA_DIR "TopFramePicture.bmp")).size(), QSize(548, 62));
        QCOMPARE(LoadPictureFile(QStringLiteral(QB_DATA_DIR "WelcomeWndPicture.bmp")).size(),
                 QSize(164, 314));

        // A JPEG under a bitmap's name is still a JPEG.
        test::TempDir dir;
        QImage image(10, 10, QImage::Format_RGB32);
        image.fill(Qt::yellow);
        // The JPEG bytes are saved under a .bmp name. Getting 10x10 back shows that
        // LoadPictureFile picks the decoder from the bytes and not from the extension.
        test::WriteFile(dir.File("Disguised.bmp"), EncodeJpeg(image).toStdString());
        QCOMPARE(LoadPictureFile(Q(dir.File("Disguised.bmp"))).size(), QSize(10, 10));
    }

    void damagedFilesGiveNoPictureAndNoCrash_data()
    {
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::cyan);
        // One valid 40x40 JPEG is the source that every damaged row is cut or altered from.
        const QByteArray good = EncodeJpeg(image);
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("mayDecode"); // libjpeg fills a cut-off picture with grey
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("signature only") << QByteArray("\xFF\xD8\xFF", 3) << false;
        // Forty bytes end inside the headers, so no size is known yet and no picture may come
        // back.
        QTest::newRow("header cut") << good.left(40) << false;
        // Dropping only the last 40 bytes leaves the headers whole, so the decoder may still
        // return a picture of the full size.
        QTest::newRow("data cut") << good.left(good.size() - 40) << true;
        QByteArray garbage = good;
        // Every seventh byte from offset 20 onward is XORed with a fixed mask. The first 20 bytes
        // stay intact, so the file still starts like a JPEG.
        for (qsizetype i = 20; i < garbage.size(); i += 7)
            garbage[i] = char(garbage[i] ^ 0x5A);
        QTest::newRow("scrambled") << garbage << true;
        // The text starts with the same two letters as a bitmap file but has no valid bitmap body,
        // so the non-JPEG path must reject it too.
        QTest::newRow("not a picture") << QByteArray("BM this is no bitmap") << false;
    }
    void damagedFilesGiveNoPictureAndNoCrash()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, mayDecode);
        test::TempDir dir;
        test::WriteFile(dir.File("Damaged.jpg"), bytes.toStdString());
        QImage image = LoadPictureFile(Q(dir.File("Damaged.jpg")));
        // A row marked false must give a null image. Any other row may give a picture or none, but
        // a picture it gives must stay within kMaxJpegPixels. The product is computed in quint64,
        // so width times height cannot overflow.
        if (!mayDecode)
            QVERIFY(image.isNull());
        else if (!image.isNull())
            QVERIFY(quint64(image.width()) * quint64(image.height()) <= kMaxJpegPixels);
    }

    void aMissingFileGivesNoPicture()
    {
        // The folder does not exist, so the file cannot be opened at all.
        QVERIFY(LoadPictureFile(QStringLiteral("/nonexistent/picture.jpg")).isNull());
    }
};

QTEST_MAIN(PictureFileTest)
#include "PictureFileTest.moc"
