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

// A question whose answer is a secret text, a password: shown hidden, never remembered.
struct SecretRequest
{
    void* owner = nullptr;
    std::string text;
    std::string caption;
};

class IMessageSink
{
public:
    virtual ~IMessageSink() = default;
    virtual MessageAnswer Show(const MessageRequest& request) = 0;
    // Asks for a secret: Ok with `secret` set, or Cancel. Sinks that cannot ask answer Cancel.
    virtual MessageAnswer AskSecret(const SecretRequest& /*request*/, std::string& /*secret*/)
    {
        return MessageAnswer::Cancel;
    }
};

// The installed sink; without one, messages go to standard error and questions answer
// their default button.
IMessageSink& GetMessageSink();
// Installs a sink (GUI, CLI, tests); null restores the standard-error sink. Not owned.
void SetMessageSink(IMessageSink* sink);

// Shows a request through the installed sink.
MessageAnswer ShowMessage(const MessageRequest& request);
// Asks for a secret through the installed sink; Ok with `secret` set, or Cancel.
MessageAnswer AskSecret(const SecretRequest& request, std::string& secret);

} // namespace qb
