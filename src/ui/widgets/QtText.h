// The one crossing between the core's UTF-8 texts and Qt's strings.
#pragma once

#include "texts/TextResources.h"

#include <QString>

#include <string>
#include <string_view>

namespace qb::ui {

inline QString ToQt(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string FromQt(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// An interface text as a QString.
inline QString Text(ResourceSection section, std::string_view key)
{
    return ToQt(GetResourceText(section, key));
}

} // namespace qb::ui
