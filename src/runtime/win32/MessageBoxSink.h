// The installer's message sink: Windows message boxes.
#pragma once

#include "common/MessageSink.h"

namespace qb {

class CMessageBoxSink : public IMessageSink
{
public:
    MessageAnswer Show(const MessageRequest& request) override;
};

} // namespace qb
