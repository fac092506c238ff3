// The default message sink and the process-wide installation point.
#include "common/MessageSink.h"

#include <atomic>
#include <cstdio>

namespace qb {
namespace {

class StandardErrorSink : public IMessageSink
{
public:
    MessageAnswer Show(const MessageRequest& request) override
    {
        // Written piece by piece: the formatted forms link the C runtime's whole printf.
        if (!request.caption.empty()) {
            std::fputs(request.caption.c_str(), stderr);
            std::fputs(": ", stderr);
        }
        std::fputs(request.text.c_str(), stderr);
        std::fputc('\n', stderr);
        return request.defaultAnswer;
    }
};

StandardErrorSink g_standardError;
std::atomic<IMessageSink*> g_sink{nullptr};

} // namespace

IMessageSink& GetMessageSink()
{
    IMessageSink* sink = g_sink.load();
    return sink ? *sink : g_standardError;
}

void SetMessageSink(IMessageSink* sink)
{
    g_sink.store(sink);
}

MessageAnswer ShowMessage(const MessageRequest& request)
{
    return GetMessageSink().Show(request);
}

MessageAnswer AskSecret(const SecretRequest& request, std::string& secret)
{
    return GetMessageSink().AskSecret(request, secret);
}

} // namespace qb
