// The installer page previews: a window frame, the page drawn from the installer's default texts
// and pictures, and the Back / Next / Cancel row.
#include "InstallerPages.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QStringList>

namespace {

// The installer's client area: the width of the top picture and the height of the welcome
// picture, with the button row below it.
constexpr int kClientWidth = 548;
// The page area's height. In client coordinates the button row starts at this y.
constexpr int kPageHeight = 314;
constexpr int kButtonRowHeight = 48;
constexpr int kTitleHeight = 30;
// The frame is 1 pixel on each side, so the whole image is 550 x 394: 548 + 2 wide, and 30 + 314 +
// 48 + 2 high.
constexpr int kBorder = 1;

const QColor kFace(240, 240, 240);
const QColor kText(20, 20, 20);
const QColor kGreyText(150, 150, 150);
const QColor kLine(160, 160, 160);
const QColor kAccent(0, 95, 184);
const QString kFont = QStringLiteral("DejaVu Sans");

using Texts = QHash<QString, QString>;

// Reads "name=value" lines of one "[section]"; a value between double quotes keeps its blanks.
Texts ReadTexts(const QString& iniPath, const QString& section)
{
    // A missing or unreadable file gives an empty map, and the caller treats an empty map as
    // failure.
    Texts texts;
    QFile file(iniPath);
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    bool inside = false;
    // Splitting on an optional \r before \n accepts both Windows and Unix line endings.
    const QStringList lines =
        QString::fromUtf8(file.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")));
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1Char('['))) {
            // Only an exact header match turns capture on, so the next header ends the section,
            // and lines before any header are ignored. A header with trailing blanks does not
            // match.
            inside = line == QLatin1Char('[') + section + QLatin1Char(']');
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq <= 0 skips lines with no '=' and lines with an empty name.
        if (!inside || eq <= 0)
            continue;
        QString value = line.mid(eq + 1);
        // Quotes are removed only when they stand at both ends. For example, Key="  Hi  " gives "
        // Hi  ". Values are never trimmed.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        // insert replaces any earlier value, so the last duplicate key in the section wins.
        texts.insert(line.left(eq), value);
    }
    return texts;
}

// Holds the painter together with the page's texts and project name. Every helper sets its own
// pen, brush and font before drawing, so the helpers can be called in any order.
class PagePainter
{
public:
    PagePainter(QPainter& p, Texts texts, const QString& projectName)
        : m_p(p), m_texts(std::move(texts)), m_projectName(projectName)
    {
    }

    // The text of a key with its |Variables| replaced; |ProjectName| is the project's name.
    QString T(const char* key) const
    {
        // A key that is missing gives an empty text.
        QString text = m_texts.value(QLatin1String(key));
        static const QRegularExpression variable(QStringLiteral("\\|([A-Za-z0-9]+)\\|"));
        // Each round replaces every |Name|, so texts that refer to other texts are resolved up to
        // three levels deep. Anything still left after that stays literal. The loop stops early
        // once no variable remains.
        for (int round = 0; round < 3 && text.contains(variable); ++round) {
            QString out;
            qsizetype last = 0;
            for (auto it = variable.globalMatch(text); it.hasNext();) {
                const auto m = it.next();
                // Copies the text between the previous match and this one. The tail after the last
                // match is appended when the round ends.
                out += text.mid(last, m.capturedStart() - last);
                const QString name = m.captured(1);
                // A name that is neither ProjectName nor a key becomes empty text. For example,
                // "Install |ProjectName|" with the name "X" gives "Install X".
                out += name == QStringLiteral("ProjectName") ? m_projectName : m_texts.value(name);
                last = m.capturedEnd();
            }
            text = out + text.mid(last);
        }
        return text;
    }

    const QString& ProjectName() const { return m_projectName; }

    void Text(const QRectF& r, const QString& text, int pixels = 12, bool bold = false,
              const QColor& colour = kText, int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap)
    {
        QFont font(kFont);
        font.setPixelSize(pixels);
        font.setBold(bold);
        m_p.setFont(font);
        m_p.setPen(colour);
        // With ShowMnemonic, an '&' is not drawn itself but underlines the next character, and
        // "&&" shows a single '&'.
        m_p.drawText(r, flags | Qt::TextShowMnemonic, text);
    }

    void Button(const QRect& r, const QString& text, bool enabled, bool isDefault = false)
    {
        // Only a default button that is enabled gets the accent colour and the inner second
        // rectangle. A disabled default button looks like any other button.
        m_p.setPen(isDefault && enabled ? kAccent : QColor(173, 173, 173));
        m_p.setBrush(QColor(225, 225, 225));
        // Without antialiasing, a 1-pixel outline reaches one pixel past the rectangle's right and
        // bottom. Shrinking the rectangle by one keeps the outline inside r.
        m_p.drawRect(r.adjusted(0, 0, -1, -1));
        if (isDefault && enabled) {
            m_p.setBrush(Qt::NoBrush);
            m_p.drawRect(r.adjusted(1, 1, -2, -2));
        }
        Text(r, text, 12, false, enabled ? kText : kGreyText, Qt::AlignCenter);
    }

    void Edit(const QRect& r, const QString& text)
    {
        m_p.setPen(QColor(122, 122, 122));
        m_p.setBrush(Qt::white);
        m_p.drawRect(r.adjusted(0, 0, -1, -1));
        Text(r.adjusted(5, 0, -5, 0), text, 12, false, kText, Qt::AlignLeft | Qt::AlignVCenter);
    }

    void Box(const QRect& r)
    {
        m_p.setPen(QColor(130, 135, 144));
        m_p.setBrush(Qt::white);
        m_p.drawRect(r.adjusted(0, 0, -1, -1));
    }

    // A scrolled text box: white, with a scroll bar at its right edge.
    void TextBox(const QRect& r, const QString& text)
    {
        Box(r);
        // The bar fills the 16 pixels inside the right border and gets a fixed thumb 18 pixels
        // below its top. The text keeps 24 pixels clear at the right so it never runs under the
        // bar.
        const QRect bar(r.right() - 16, r.top() + 1, 16, r.height() - 2);
        m_p.fillRect(bar, QColor(240, 240, 240));
        m_p.fillRect(QRect(bar.left() + 4, bar.top() + 18, 8, 40), QColor(192, 192, 192));
        Text(r.adjusted(8, 6, -24, -6), text, 11);
    }

    void ListBox(const QRect& r, const QStringList& items, int selected)
    {
        Box(r);
        for (int i = 0; i < items.size(); ++i) {
            // Rows are 18 pixels high, starting at top + 2. Drawing stops at the first row that
            // would cross the box's bottom. For the 124-high box at y 176, rows 0..5 fit (row 5
            // ends at 285, the box at 299) and row 6 would end at 303. A `selected` of -1
            // highlights no row.
            const QRect row(r.left() + 2, r.top() + 2 + i * 18, r.width() - 4, 18);
            if (row.bottom() > r.bottom())
                break;
            const bool on = i == selected;
            if (on)
                m_p.fillRect(row, QColor(0, 120, 215));
            Text(row.adjusted(6, 0, 0, 0), items[i], 12, false, on ? Qt::white : kText,
                 Qt::AlignLeft | Qt::AlignVCenter);
        }
    }

    void Radio(QPoint at, const QString& text, bool checked)
    {
        // Antialiasing is turned on only for the circles and then off again, so the following
        // straight outlines stay on whole pixels.
        m_p.setRenderHint(QPainter::Antialiasing);
        m_p.setPen(QColor(51, 51, 51));
        m_p.setBrush(Qt::white);
        m_p.drawEllipse(QRectF(at.x() + 0.5, at.y() + 0.5, 12, 12));
        if (checked) {
            m_p.setPen(Qt::NoPen);
            m_p.setBrush(QColor(51, 51, 51));
            m_p.drawEllipse(QRectF(at.x() + 3.5, at.y() + 3.5, 6, 6));
        }
        m_p.setRenderHint(QPainter::Antialiasing, false);
        // The label starts 20 pixels right of the mark and 2 pixels above it, and is centred in an
        // 18-pixel-high box beside the 12-pixel mark.
        Text(QRect(at.x() + 20, at.y() - 2, 480, 18), text, 12, false, kText,
             Qt::AlignLeft | Qt::AlignVCenter);
    }

    void Check(QPoint at, const QString& text, bool checked)
    {
        m_p.setPen(QColor(51, 51, 51));
        m_p.setBrush(Qt::white);
        m_p.drawRect(QRect(at, QSize(12, 12)));
        if (checked) {
            m_p.setRenderHint(QPainter::Antialiasing);
            m_p.setPen(QPen(QColor(51, 51, 51), 2));
            m_p.drawPolyline(
                QPolygonF({QPointF(at.x() + 2.5, at.y() + 6.5), QPointF(at.x() + 5, at.y() + 9.5),
                           QPointF(at.x() + 10, at.y() + 3)}));
            m_p.setRenderHint(QPainter::Antialiasing, false);
        }
        Text(QRect(at.x() + 20, at.y() - 2, 480, 18), text, 12, false, kText,
             Qt::AlignLeft | Qt::AlignVCenter);
    }

    // The band of the inner pages: the top picture with the page's subject and description.
    void TopFrame(const QImage& picture, const char* subjectKey, const char* descKey)
    {
        m_p.fillRect(QRect(0, 0, kClientWidth, 62), Qt::white);
        // The picture is stretched to 548 x 62 whatever its own size.
        m_p.drawImage(QRect(0, 0, kClientWidth, 62), picture);
        Text(QRect(20, 10, 440, 18), T(subjectKey), 13, true);
        Text(QRect(32, 30, 430, 30), T(descKey), 12);
        // A grey line over a white line makes a sunken separator at y 62..63. The pages' contents
        // start below it, at y 76.
        m_p.fillRect(QRect(0, 62, kClientWidth, 1), kLine);
        m_p.fillRect(QRect(0, 63, kClientWidth, 1), Qt::white);
    }

    // The button row: Back, Next (or Finish) and Cancel at the right.
    void ButtonRow(bool back, const QString& next, bool nextEnabled, bool cancel)
    {
        m_p.fillRect(QRect(0, kPageHeight, kClientWidth, 1), kLine);
        m_p.fillRect(QRect(0, kPageHeight + 1, kClientWidth, 1), Qt::white);
        const int top = kPageHeight + 13;
        // Back covers x 284..364, Next 366..446 and Cancel 456..536, which leaves a 12-pixel
        // margin at the right.
        Button(QRect(kClientWidth - 264, top, 80, 24), T("BackButtonDesc"), back);
        Button(QRect(kClientWidth - 182, top, 80, 24), next, nextEnabled, true);
        Button(QRect(kClientWidth - 92, top, 80, 24), T("CancelButtonDesc"), cancel);
    }

private:
    QPainter& m_p;
    Texts m_texts;
    QString m_projectName;
};

// Coordinates here are client coordinates. Any ID that is not listed falls through to the last
// page's layout.
void DrawPage(PagePainter& d, QPainter& p, int taskId, const QImage& topFrame, const QImage& welcome)
{
    const QString next = d.T("NextButtonDesc");
    switch (taskId) {
    case 2002: {
        p.fillRect(QRect(0, 0, kClientWidth, kPageHeight), Qt::white);
        // The welcome picture is stretched into the left 164-pixel column. The texts start at x
        // 184, to the right of it.
        p.drawImage(QRect(0, 0, 164, kPageHeight), welcome);
        const QString title = d.T("WelcomeWndDesc1") + d.ProjectName() + d.T("WelcomeWndDesc2");
        d.Text(QRect(184, 22, 346, 60), title, 17, true);
        d.Text(QRect(184, 96, 346, 70), d.T("WelcomeWndDesc3"));
        d.Text(QRect(184, 176, 346, 40), d.T("WelcomeWndDesc4"));
        d.ButtonRow(false, next, true, true);
        break;
    }
    case 2003:
        d.TopFrame(topFrame, "ReadSoftDocSubject", "ReadSoftDocDesc");
        d.TextBox(QRect(16, 76, 516, 170),
                  QStringLiteral(
                      "LICENSE AGREEMENT\n\nPlease read this agreement carefully. By installing or using "
                      "the software you agree to be bound by its terms.\n\n1. Grant of licence. You may "
                      "install and use one copy of the software on each of your computers.\n\n2. "
                      "Restrictions. You may not rent, lease or lend the software."));
        d.Radio(QPoint(18, 260), d.T("AcceptDesc"), false);
        // Reject starts checked and Next is disabled, as on a licence page before the user
        // accepts.
        d.Radio(QPoint(18, 284), d.T("RejectDesc"), true);
        d.ButtonRow(true, next, false, true);
        break;
    case 2004:
        d.TopFrame(topFrame, "ShowReadmeSubject", "ShowReadmeDesc");
        d.TextBox(
            QRect(16, 76, 516, 222),
            QStringLiteral("README\n\nThank you for choosing this software.\n\nWhat is new in this "
                           "version:\n  - Faster start-up\n  - New document templates\n  - Many small "
                           "fixes\n\nSystem requirements: Windows XP or later, 20 MB of free disk space."));
        d.ButtonRow(true, next, true, true);
        break;
    case 2006:
        d.TopFrame(topFrame, "ProgramFolderSubject", "ProgramFolderDesc");
        d.Text(QRect(16, 76, 516, 44), d.T("ProgramFolderDesc2"));
        d.Edit(QRect(16, 124, 516, 23), d.ProjectName());
        d.Text(QRect(16, 156, 516, 16), d.T("ProgramFolderDesc3"));
        d.ListBox(QRect(16, 176, 516, 124),
                  {QStringLiteral("Accessories"), QStringLiteral("Administrative Tools"),
                   QStringLiteral("Maintenance"), QStringLiteral("Startup"), QStringLiteral("System Tools"),
                   QStringLiteral("Windows PowerShell")},
                  -1);
        d.ButtonRow(true, next, true, true);
        break;
    case 2007:
        d.TopFrame(topFrame, "ChangePathSubject", "ChangePathDesc");
        d.Text(QRect(16, 76, 516, 60), d.T("ChangePathDesc2"));
        d.Edit(QRect(16, 150, 420, 24), QStringLiteral("C:\\Program Files\\") + d.ProjectName());
        d.Button(QRect(446, 150, 86, 24), d.T("BrowseButtonDesc"), true);
        // The disk figures are fixed sample numbers, placed between the prefix and suffix texts.
        d.Text(QRect(16, 262, 516, 16),
               d.T("ChangePathSoftSizeDesc1") + QStringLiteral("12.4") + d.T("ChangePathSoftSizeDesc2"));
        d.Text(QRect(16, 282, 516, 16),
               d.T("ChangePathFreeSpaceDesc1") + QStringLiteral("20480.0") + d.T("ChangePathFreeSpaceDesc2"));
        d.ButtonRow(true, next, true, true);
        break;
    case 2009:
        d.TopFrame(topFrame, "ShowFinishOneSubject", "ShowFinishOneDesc");
        d.Text(QRect(16, 80, 516, 40), d.T("ShowFinishOneDesc2"));
        d.Radio(QPoint(32, 130), d.T("ShowFinishOneDesc3"), true);
        d.Radio(QPoint(32, 156), d.T("ShowFinishOneDesc4"), false);
        d.Text(QRect(16, 204, 516, 20), d.T("ShowFinishOneDesc5"));
        // The finish page has no Back button, Cancel is disabled, and Next shows the
        // complete-button text.
        d.ButtonRow(false, d.T("CompleteButtonDesc"), true, false);
        break;
    default: // 2010
        d.TopFrame(topFrame, "ShowFinishTwoSubject", "ShowFinishTwoDesc");
        d.Text(QRect(16, 80, 516, 40), d.T("ShowFinishTwoDesc2"));
        d.Check(QPoint(32, 130), d.T("LaunchApplication"), true);
        d.Check(QPoint(32, 156), d.T("GotoHomePage"), false);
        d.ButtonRow(false, d.T("CompleteButtonDesc"), true, false);
        break;
    }
}

} // namespace

QImage DrawInstallerPage(int taskId, const QString& iniPath, const QString& section,
                         const QString& projectName, const QString& dataFolder)
{
    Texts texts = ReadTexts(iniPath, section);
    const QImage topFrame(QDir(dataFolder).filePath(QStringLiteral("TopFramePicture.bmp")));
    const QImage welcome(QDir(dataFolder).filePath(QStringLiteral("WelcomeWndPicture.bmp")));
    // Any unreadable input gives a null image, and nothing is drawn.
    if (texts.isEmpty() || topFrame.isNull() || welcome.isNull())
        return {};

    const int width = kClientWidth + 2 * kBorder;
    const int height = kTitleHeight + kPageHeight + kButtonRowHeight + 2 * kBorder;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kFace);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    PagePainter d(p, texts, projectName);

    // The window frame: a thin accent border and a white title bar with the caption and the
    // minimise and close glyphs.
    p.fillRect(image.rect(), kAccent);
    // The accent fill behind this covers the whole image. The title bar and, later, the client
    // area are painted over it, leaving accent only on the 1-pixel ring.
    p.fillRect(QRect(kBorder, kBorder, kClientWidth, kTitleHeight), Qt::white);
    d.Text(QRect(12, kBorder, 400, kTitleHeight), d.T("InstallDesc"), 12, false, kText,
           Qt::AlignLeft | Qt::AlignVCenter);
    p.setPen(QPen(kText, 1));
    // With a 30-pixel bar, glyphY is 16. The minimise dash spans x 468..478, and the close cross
    // spans x 520..530 and y 11..21.
    const int glyphY = kBorder + kTitleHeight / 2;
    p.drawLine(width - 82, glyphY, width - 72, glyphY);
    p.drawLine(width - 30, glyphY - 5, width - 20, glyphY + 5);
    p.drawLine(width - 30, glyphY + 5, width - 20, glyphY - 5);

    // After this shift, (0, 0) is the client area's top-left corner. Every coordinate in DrawPage
    // and the button row depends on it.
    p.translate(kBorder, kBorder + kTitleHeight);
    p.fillRect(QRect(0, 0, kClientWidth, kPageHeight + kButtonRowHeight), kFace);
    DrawPage(d, p, taskId, topFrame, welcome);
    // Ending the painter finishes all drawing before the image is returned.
    p.end();
    return image;
}
