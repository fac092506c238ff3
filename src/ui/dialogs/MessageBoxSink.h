// Messages and questions of the program as Qt message boxes.
#pragma once

#include "common/MessageSink.h"

#include <QString>

namespace qb::ui {

// The text as a message box can wrap it: a long run without blanks (a path, a name of
// thousands of characters) gets break points, and a run too long to read is shortened in its
// middle, so that no box grows wider or taller than the screen.
QString WrappableMessage(const QString& text);

// The request's owner, when set, must be a QWidget*; without one the active window owns the box.
class TMessageBoxSink : public IMessageSink
{
public:
    MessageAnswer Show(const MessageRequest& request) override;
    // A text input whose characters are hidden.
    MessageAnswer AskSecret(const SecretRequest& request, std::string& secret) override;
};

} // namespace qb::ui
