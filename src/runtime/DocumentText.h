// The licence and readme documents of a package (HTM, or MHT: a MIME web archive) as plain text
// with paragraphs, for a read-only text box: no browser engine is needed to show them.
#pragma once

#include <string>
#include <string_view>

namespace qb {

// The readable text of an HTML page or a MIME web archive, UTF-8, lines ended by "\n" and
// paragraphs separated by one empty line. The charset comes from the MIME part or the page's
// meta tag (UTF-8, GB2312, GBK, GB18030, ISO-8859-1, US-ASCII); without one the bytes are
// taken as UTF-8 when they are valid UTF-8, else as GB18030. Never fails: damaged input
// gives what can be read of it.
std::string DocumentToText(std::string_view bytes);

// The HTML part of a MIME web archive, decoded from quoted-printable or base64, and the
// charset its Content-Type names (lower-case; empty when none). False when `bytes` is not a
// MIME message or holds no text part.
bool ExtractMimeHtml(std::string_view bytes, std::string& html, std::string& charset);

// Quoted-printable and base64 bodies as RFC 2045 writes them; damaged input is decoded as far
// as it goes (a broken escape is kept as it stands, characters outside base64 are skipped).
std::string DecodeQuotedPrintable(std::string_view body);
std::string DecodeBase64(std::string_view body);

// `bytes` in `charset` (lower-case name, empty when unknown) as UTF-8; undecodable bytes
// become U+FFFD.
std::string DecodeCharset(std::string_view bytes, std::string_view charset);

// The text of an HTML page (already UTF-8) with paragraphs.
std::string HtmlToText(std::string_view html);

} // namespace qb
