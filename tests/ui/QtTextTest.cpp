// The crossing between the core's UTF-8 texts and QString, with the bytes a project file held
// that do not decode.
#include "ui/widgets/QtText.h"
#include "platform/ByteEscape.h"

#include <QTest>

using namespace qb;
using namespace qb::ui;

class QtTextTest : public QObject
{
    Q_OBJECT

private slots:
    void escapedBytesAreShownAndComeBack()
    {
        std::string text = "5";
        AppendByteEscape(text, 0x80);
        text += " 中 ";
        AppendByteEscape(text, 0xFF);
        QCOMPARE(ToQt(text), QStringLiteral("5<80> 中 <FF>"));
        QCOMPARE(FromQt(ToQt(text)), text);

        // Typing the shown form enters the byte; lower-case hex too.
        std::string typed = "C:\\";
        AppendByteEscape(typed, 0xA9);
        QCOMPARE(FromQt(QStringLiteral("C:\\<a9>")), typed);
    }

    void ordinaryTextIsUnchanged()
    {
        // Backslash paths, ASCII "<..>" forms below 0x80 and incomplete forms stay as typed.
        for (const char* plain : {"C:\\x80\\dir", "<7F>", "<8>", "<80", "<G0>", "a<b", "纯文本"}) {
            QString shown = QString::fromUtf8(plain);
            QCOMPARE(ToQt(plain), shown);
            QCOMPARE(FromQt(shown), std::string(plain));
        }
    }

    void realEscapeCodePointsAreNotTakenForBytes()
    {
        // U+EF80 pasted into the window is written as its own GB18030 bytes (83 38 89 39).
        std::string expected;
        AppendByteEscape(expected, 0x83);
        expected += '8';
        AppendByteEscape(expected, 0x89);
        expected += '9';
        QCOMPARE(FromQt(QString(QChar(0xEF80))), expected);
    }
};

QTEST_MAIN(QtTextTest)
#include "QtTextTest.moc"
