// Qt message boxes with the icon, buttons and default button of the request.
#include "ui/dialogs/MessageBoxSink.h"

#include "ui/widgets/QtText.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>

namespace qb::ui {
namespace {

// Information, and any value the switch does not name, ends up at the return after the switch, so
// the function always yields a Qt icon.
QMessageBox::Icon ToQtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Information:
        break;
    }
    return QMessageBox::Information;
}

// Ok, and any value the switch does not name, maps to the OK button after the switch.
QMessageBox::StandardButton ToQtButton(MessageAnswer answer)
{
    switch (answer) {
    case MessageAnswer::Yes:
        return QMessageBox::Yes;
    case MessageAnswer::No:
        return QMessageBox::No;
    case MessageAnswer::Cancel:
        return QMessageBox::Cancel;
    case MessageAnswer::Ok:
        break;
    }
    return QMessageBox::Ok;
}

// Break points go into runs of more characters than this; runs beyond the second limit keep
// only their start and end.
constexpr qsizetype kBreakEvery = 40;
// A run of 1,000 characters keeps its first 300 and last 300 units with an ellipsis between them,
// 601 units in all, before break points are added.
constexpr qsizetype kLongestRun = 600;
const QChar kZeroWidthSpace(0x200B);
const QChar kEllipsis(0x2026);

// Break points come after every 40 units. A run of 100 units gets a zero-width space before unit
// 41 and before unit 81, giving 102 units. An empty run comes back empty.
QString BreakableRun(QString run)
{
    if (run.size() > kLongestRun) {
        QString head = run.left(kLongestRun / 2);
        QString tail = run.right(kLongestRun / 2);
        // Cutting at unit 300 can split a pair of UTF-16 units. The lone half is dropped, so the
        // head can be 299 units and the tail can lose its first unit.
        if (head.back().isHighSurrogate())
            head.chop(1);
        if (tail.front().isLowSurrogate())
            tail.remove(0, 1);
        run = head + kEllipsis + tail;
    }
    QString result;
    qsizetype sinceBreak = 0;
    for (QChar c : run) {
        // A break point never splits a character of two UTF-16 units.
        if (sinceBreak >= kBreakEvery && !c.isLowSurrogate()) {
            result += kZeroWidthSpace;
            sinceBreak = 0;
        }
        result += c;
        ++sinceBreak;
    }
    return result;
}

} // namespace

// Each whitespace character is copied as it is and closes the run before it. The run left after
// the loop is flushed through BreakableRun too, so text without any blank is still broken.
QString WrappableMessage(const QString& text)
{
    QString result;
    QString run;
    for (QChar c : text) {
        if (c.isSpace()) {
            result += BreakableRun(run);
            run.clear();
            result += c;
        } else {
            run += c;
        }
    }
    return result + BreakableRun(run);
}

MessageAnswer TMessageBoxSink::Show(const MessageRequest& request)
{
    // A message of the build thread is shown by the GUI thread while the build thread waits.
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
        // The caller blocks until the GUI thread has run the lambda, which is why capturing the
        // request and the answer by reference holds. If the call is never delivered, the default
        // answer is returned.
        MessageAnswer answer = request.defaultAnswer;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [this, &request, &answer] { answer = Show(request); },
            Qt::BlockingQueuedConnection);
        return answer;
    }
    QWidget* owner = static_cast<QWidget*>(request.owner);
    if (!owner)
        owner = QApplication::activeWindow();
    // Any other button set gives a box with only OK.
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    if (request.buttons == MessageButtons::YesNo)
        buttons = QMessageBox::Yes | QMessageBox::No;
    else if (request.buttons == MessageButtons::YesNoCancel)
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    QMessageBox box(ToQtIcon(request.icon), ToQt(request.caption), WrappableMessage(ToQt(request.text)),
                    buttons, owner);
    // Plain text keeps markup-like characters in the message literal and leaves the inserted
    // zero-width spaces as ordinary characters.
    box.setTextFormat(Qt::PlainText);
    // A default answer the box does not offer is ignored. For example, Cancel on a Yes/No box
    // leaves the choice of default button to Qt.
    if (buttons.testFlag(ToQtButton(request.defaultAnswer)))
        box.setDefaultButton(ToQtButton(request.defaultAnswer));
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    default:
        break;
    }
    // Closing the box by its title bar or Escape: Cancel where offered, else No, else OK.
    if (request.buttons == MessageButtons::YesNoCancel)
        return MessageAnswer::Cancel;
    // An OK-only box answers Ok whether the button was pressed or the box was closed.
    return request.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
}

// A cancelled or closed input leaves `secret` untouched and answers Cancel. An accepted empty
// input answers Ok with an empty secret.
MessageAnswer TMessageBoxSink::AskSecret(const SecretRequest& request, std::string& secret)
{
    QWidget* owner = static_cast<QWidget*>(request.owner);
    if (!owner)
        owner = QApplication::activeWindow();
    bool ok = false;
    const QString text = QInputDialog::getText(owner, ToQt(request.caption), ToQt(request.text),
                                               QLineEdit::Password, QString(), &ok);
    if (!ok)
        return MessageAnswer::Cancel;
    secret = FromQt(text);
    return MessageAnswer::Ok;
}

} // namespace qb::ui
