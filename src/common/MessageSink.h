// The one way the program shows a message or asks a question, so tests can answer.
#pragma once

#include <string>

namespace qb {

enum class MessageIcon
{
    Information,
    Question,
    Warning,
    Error,
};

enum class MessageButtons
{
    Ok,
    YesNo,
    YesNoCancel,
};

enum class MessageAnswer
{
    Ok,
    Yes,
    No,
    Cancel,
};

struct MessageRequest
{
    void* owner = nullptr; // the owning window, opaque to the core
    std::string text;
    std::string caption;
    MessageIcon icon = MessageIcon::Information;
    MessageButtons buttons = MessageButtons::Ok;
    MessageAnswer defaultAnswer = MessageAnswer::Ok;
};

class IMessageSink
{
public:
    virtual ~IMessageSink() = default;
    virtual MessageAnswer Show(const MessageRequest& request) = 0;
};

// The installed sink; without one, messages go to standard error and questions answer
// their default button.
IMessageSink& GetMessageSink();
// Installs a sink (GUI, CLI, tests); null restores the standard-error sink. Not owned.
void SetMessageSink(IMessageSink* sink);

// Shows a request through the installed sink.
MessageAnswer ShowMessage(const MessageRequest& request);

} // namespace qb
