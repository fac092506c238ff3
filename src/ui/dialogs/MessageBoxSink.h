// Messages and questions of the program as Qt message boxes.
#pragma once

#include "common/MessageSink.h"

namespace qb::ui {

// The request's owner, when set, must be a QWidget*; without one the active window owns the box.
class TMessageBoxSink : public IMessageSink
{
public:
    MessageAnswer Show(const MessageRequest& request) override;
    // A text input whose characters are hidden.
    MessageAnswer AskSecret(const SecretRequest& request, std::string& secret) override;
};

} // namespace qb::ui
