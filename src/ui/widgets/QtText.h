// The one crossing between the core's UTF-8 texts and Qt's strings.
#pragma once

#include "common/HexDigit.h"
#include "platform/ByteEscape.h"
#include "platform/CodePage.h"
#include "texts/TextResources.h"

#include <QString>

#include <cstdio>
#include <string>
#include <string_view>

namespace qb::ui {

// A byte that a project file held but that does not decode (platform/ByteEscape.h) is shown
// as "<80>": "<" can never be part of a stored value, so the form cannot be mistaken for
// typed text, and typing "<80>" .. "<FF>" enters such a byte (0x80 is the euro sign of the
// Chinese Windows code page). A real character of the escape range that reaches the window
// is turned into the escapes of its own encoded bytes, so it is written back unchanged.
inline QString ToQt(std::string_view text)
{
    if (!HasByteEscape(text))
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    std::string shown;
    for (size_t at = 0; at < text.size(); ++at) {
        int byte = ByteEscapeAt(text, at);
        if (byte < 0) {
            shown += text[at];
            continue;
        }
        char hex[8];
        std::snprintf(hex, sizeof hex, "<%02X>", static_cast<unsigned>(byte));
        shown += hex;
        at += 2;
    }
    return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

namespace detail {

// The byte of a shown escape "<HH>" (0x80..0xFF) at `at`; -1 when there is none.
inline int ShownEscapeAt(std::string_view text, size_t at)
{
    if (at + 4 > text.size() || text[at] != '<' || text[at + 3] != '>')
        return -1;
    int high = HexDigitValue(text[at + 1]);
    int low = HexDigitValue(text[at + 2]);
    if (high < 8 || low < 0)
        return -1;
    return high * 16 + low;
}

} // namespace detail

inline std::string FromQt(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    std::string_view typed(bytes.constData(), static_cast<size_t>(bytes.size()));
    if (typed.find('<') == std::string_view::npos && !HasByteEscape(typed))
        return std::string(typed);
    std::string result;
    for (size_t at = 0; at < typed.size(); ++at) {
        if (int byte = detail::ShownEscapeAt(typed, at); byte >= 0) {
            AppendByteEscape(result, static_cast<unsigned char>(byte));
            at += 3;
        } else if (ByteEscapeAt(typed, at) >= 0) {
            std::string encoded;
            Utf8ToGb18030(typed.substr(at, 3), encoded);
            for (char c : encoded) {
                if (static_cast<unsigned char>(c) < 0x80)
                    result += c;
                else
                    AppendByteEscape(result, static_cast<unsigned char>(c));
            }
            at += 2;
        } else {
            result += typed[at];
        }
    }
    return result;
}

// An interface text as a QString.
inline QString Text(ResourceSection section, std::string_view key)
{
    return ToQt(GetResourceText(section, key));
}

} // namespace qb::ui
