// HTM and MHT documents to plain text with paragraphs.
#include "runtime/DocumentText.h"

#include "common/HexDigit.h"
#include "common/TextCase.h"
#include "platform/CodePage.h"
#include "platform/Gb18030Codec.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>

namespace qb {
namespace {

// Nested multipart parts read before giving up: web archives nest one level.
constexpr int kMimeDepth = 4;

// Form feed counts too; these are the characters folded into one space outside preformatted text
// and trimmed around header names and values.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Searches from `from` on. Gives npos for an empty `what` or one longer than the text.
std::size_t FindNoCase(std::string_view text, std::string_view what, std::size_t from = 0)
{
    if (what.empty() || text.size() < what.size())
        return std::string_view::npos;
    for (std::size_t i = from; i + what.size() <= text.size(); ++i)
        if (EqualsNoCase(text.substr(i, what.size()), what))
            return i;
    return std::string_view::npos;
}

// Only the success of the conversion is used; the converted text is discarded.
bool IsValidUtf8(std::string_view bytes)
{
    std::string ignored;
    return Utf8ToUtf16Le(bytes, ignored);
}

// ---- MIME ----

struct MimePart
{
    // Lower-cased, with the parameters after the first ';' removed.
    std::string contentType; // lower-case "text/html"
    std::string charset;     // lower-case
    std::string boundary;
    std::string encoding;  // lower-case Content-Transfer-Encoding
    // A top-level text without this is not taken as MIME, so a plain page is never cut at its
    // first empty line.
    bool declared = false; // a Content-Type or MIME-Version header was read
    // A view into the text given to ReadMimeHeaders; it lives only as long as that text.
    std::string_view body;
};

// A parameter of a header value: `; name=value` or `; name="value"`.
std::string HeaderParameter(std::string_view value, std::string_view name)
{
    // For example, `text/html; charset="utf-8"` with name "charset" gives utf-8. A parameter with
    // another name is passed over.
    std::size_t at = 0;
    while ((at = value.find(';', at)) != std::string_view::npos) {
        std::string_view rest = Trim(value.substr(at + 1));
        // Moving past this ';' lets the next search find the following one.
        at += 1;
        const std::size_t equals = rest.find('=');
        if (equals == std::string_view::npos || !EqualsNoCase(Trim(rest.substr(0, equals)), name))
            continue;
        rest = Trim(rest.substr(equals + 1));
        // A quoted value ends at the next quote; when the quote is never closed, the rest of the
        // value is taken.
        if (!rest.empty() && rest.front() == '"') {
            const std::size_t close = rest.find('"', 1);
            return std::string(
                rest.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        }
        // An unquoted value stops at the next ';', blank or line break.
        const std::size_t end = rest.find_first_of("; \t\r\n");
        return std::string(rest.substr(0, end));
    }
    return {};
}

// Reads the header block of `text` (up to the first empty line, folded lines joined) into
// `part`; false when the text does not start with a header line.
bool ReadMimeHeaders(std::string_view text, MimePart& part)
{
    // Parts begin right after their boundary line; the message begins at once.
    std::size_t at = 0;
    // Becomes true at the first named header line; an empty line before any header makes the
    // result false.
    bool sawHeader = false;
    std::string current;
    // Applies the header gathered so far. It runs before each new header and at the end, so folded
    // continuations are joined before the header is parsed.
    auto finish = [&]() {
        if (current.empty())
            return;
        const std::size_t colon = current.find(':');
        const std::string_view name = Trim(std::string_view(current).substr(0, colon));
        const std::string_view value = Trim(std::string_view(current).substr(colon + 1));
        if (EqualsNoCase(name, "MIME-Version"))
            part.declared = true;
        if (EqualsNoCase(name, "Content-Type")) {
            part.declared = true;
            // The media type without its parameters, lower-cased so FindTextPart can compare it
            // exactly.
            part.contentType = LowerCase(Trim(value.substr(0, value.find(';'))));
            part.charset = LowerCase(HeaderParameter(value, "charset"));
            part.boundary = HeaderParameter(value, "boundary");
        } else if (EqualsNoCase(name, "Content-Transfer-Encoding")) {
            part.encoding = LowerCase(value);
        }
        current.clear();
    };
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Capped at the text size so a last line without '\n' does not move past the end.
        at = std::min(end + 1, text.size());
        // The empty line ends the headers, and the body starts right after it.
        if (line.empty()) {
            finish();
            part.body = text.substr(at);
            return sawHeader;
        }
        // A folded continuation is joined with one space. One with no header before it is dropped.
        if (line.front() == ' ' || line.front() == '\t') {
            if (!current.empty())
                current.append(" ").append(Trim(line));
            continue;
        }
        const std::size_t colon = line.find(':');
        // A header name is a non-empty run of letters, digits, '-' or '_' ending at a ':'.
        const bool isName =
            colon != std::string_view::npos && colon > 0 &&
            std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
                return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_';
            });
        // Any other line means the text is not a header block; for example a leading "<html>".
        if (!isName)
            return false;
        finish();
        current = std::string(line);
        sawHeader = true;
    }
    // Text that ends without an empty line is all headers and has no body.
    finish();
    part.body = {};
    return sawHeader;
}

// Any encoding other than these two (7bit, 8bit, binary, none) leaves the body as it is.
std::string DecodeBody(const MimePart& part)
{
    if (part.encoding == "quoted-printable")
        return DecodeQuotedPrintable(part.body);
    if (part.encoding == "base64")
        return DecodeBase64(part.body);
    return std::string(part.body);
}

// Only '&' and '<' need escaping for HtmlToText. The pre element keeps the plain text's line
// breaks.
std::string EscapeAsHtml(std::string_view text)
{
    std::string out = "<pre>";
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else
            out += c;
    }
    return out + "</pre>";
}

// At depth 0 the message must declare MIME; nested parts need not.
bool FindTextPart(std::string_view message, int depth, std::string& html, std::string& charset)
{
    MimePart part;
    if (!ReadMimeHeaders(message, part) || (depth == 0 && !part.declared))
        return false;
    if (part.contentType.starts_with("multipart/")) {
        // kMimeDepth caps the recursion. A multipart with no boundary cannot be split.
        if (part.boundary.empty() || depth >= kMimeDepth)
            return false;
        const std::string delimiter = "--" + part.boundary;
        std::string_view body = part.body;
        std::size_t at = body.find(delimiter);
        std::string plain, plainCharset;
        bool havePlain = false;
        // Walks part by part from one delimiter to the next.
        while (at != std::string_view::npos) {
            std::size_t start = at + delimiter.size();
            // The closing delimiter, "--" + boundary + "--", ends the parts.
            if (body.substr(start).starts_with("--"))
                break;
            // The rest of the delimiter line is skipped; a part starts on the next line.
            const std::size_t lineEnd = body.find('\n', start);
            if (lineEnd == std::string_view::npos)
                break;
            start = lineEnd + 1;
            // A part runs up to the next delimiter, or to the end of the body when there is none.
            std::size_t next = body.find(delimiter, start);
            std::string_view content =
                body.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start);
            std::string partHtml, partCharset;
            MimePart inner;
            if (ReadMimeHeaders(content, inner)) {
                // The first text/plain part is only kept aside. The first part that yields text
                // through the recursion (HTML, or a nested multipart) wins over it.
                if (inner.contentType == "text/plain" && !havePlain) {
                    plain = EscapeAsHtml(DecodeBody(inner));
                    plainCharset = inner.charset;
                    havePlain = true;
                } else if (FindTextPart(content, depth + 1, partHtml, partCharset)) {
                    html = std::move(partHtml);
                    charset = std::move(partCharset);
                    return true;
                }
            }
            at = next;
        }
        // No part gave HTML, so the first plain part, already escaped, is used.
        if (havePlain) {
            html = std::move(plain);
            charset = std::move(plainCharset);
            return true;
        }
        return false;
    }
    // An empty type (only MIME-Version declared at the top) is read as HTML.
    if (part.contentType == "text/html" || part.contentType.empty()) {
        html = DecodeBody(part);
        charset = part.charset;
        return true;
    }
    if (part.contentType == "text/plain") {
        html = EscapeAsHtml(DecodeBody(part));
        charset = part.charset;
        return true;
    }
    return false;
}

// Gives -1 for any character outside the alphabet; DecodeBase64 skips those.
int Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// The charset a page's meta tag names (lower-case), or empty.
std::string MetaCharset(std::string_view html)
{
    // Each "<meta" tag is tried in turn until one yields a charset name.
    std::size_t at = 0;
    while ((at = FindNoCase(html, "<meta", at)) != std::string_view::npos) {
        const std::size_t end = html.find('>', at);
        const std::string_view tag =
            html.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        const std::size_t key = FindNoCase(tag, "charset");
        if (key != std::string_view::npos) {
            // 7 is the length of "charset". Skipping blanks, '=' and quotes reads both
            // `charset="gb2312"` and `content="text/html; charset=gb2312"` as gb2312.
            std::size_t start = key + 7;
            while (start < tag.size() &&
                   (IsBlank(tag[start]) || tag[start] == '=' || tag[start] == '"' || tag[start] == '\''))
                ++start;
            std::size_t stop = start;
            // The name runs over letters, digits, '-' and '_'; a closing quote or ';' ends it.
            while (stop < tag.size() && (std::isalnum(static_cast<unsigned char>(tag[stop])) ||
                                         tag[stop] == '-' || tag[stop] == '_'))
                ++stop;
            // An empty name, as in "charset=>", goes on to the next meta tag.
            if (stop > start)
                return LowerCase(tag.substr(start, stop - start));
        }
        if (end == std::string_view::npos)
            break;
        // The next search starts at this tag's '>'.
        at = end;
    }
    return {};
}

// ---- HTML ----

struct NamedEntity
{
    const char* name;
    std::uint32_t codePoint;
};

// Names match with case kept. Numeric entities are handled apart in DecodeEntity.
constexpr NamedEntity kEntities[] = {
    {"amp", '&'},      {"lt", '<'},        {"gt", '>'},       {"quot", '"'},     {"apos", '\''},
    {"nbsp", 0xA0},    {"copy", 0xA9},     {"reg", 0xAE},     {"trade", 0x2122}, {"mdash", 0x2014},
    {"ndash", 0x2013}, {"hellip", 0x2026}, {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"ldquo", 0x201C},
    {"rdquo", 0x201D}, {"middot", 0xB7},   {"bull", 0x2022},  {"sect", 0xA7},    {"deg", 0xB0},
    {"times", 0xD7},   {"laquo", 0xAB},    {"raquo", 0xBB},   {"euro", 0x20AC},  {"yen", 0xA5},
};

// Tags that end a paragraph, and tags that end a line.
constexpr const char* kBlockTags[] = {"p",      "div",        "h1",      "h2",     "h3",      "h4",
                                      "h5",     "h6",         "ul",      "ol",     "table",   "pre",
                                      "hr",     "blockquote", "dl",      "center", "section", "article",
                                      "header", "footer",     "address", "form",   "body"};
// These end a line without leaving an empty one.
constexpr const char* kLineTags[] = {"li", "tr", "dt", "dd", "caption"};
// Tags whose content is not shown.
constexpr const char* kHiddenTags[] = {"head", "script", "style", "title", "noscript", "xml"};

// Exact comparison, so callers lower-case the name first.
template <std::size_t N> bool InList(const std::string& name, const char* const (&list)[N])
{
    return std::any_of(std::begin(list), std::end(list), [&](const char* entry) { return name == entry; });
}

// Builds the UTF-8 output. Blanks and breaks are held pending and written only before the next
// visible character, so none lead or trail.
class CTextWriter
{
public:
    void Text(std::string_view text, bool preformatted)
    {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            // Inside pre, each '\n' is a forced line break, '\r' is dropped and blanks are kept
            // one by one.
            if (preformatted) {
                if (c == '\n')
                    Break(1, true);
                else if (c != '\r')
                    Put(std::string_view(&text[i], 1));
            } else if (IsBlank(c)) {
                // Outside pre, a run of blanks becomes one pending space.
                m_space = true;
            } else {
                Put(std::string_view(&text[i], 1));
            }
        }
    }
    // A character that is never folded with the blanks around it (an entity, a no-break space).
    void Literal(std::string_view utf8) { Put(utf8); }
    // Ends the line (1) or the paragraph (2). A forced break adds to the breaks already pending,
    // up to one empty line; block tags only make sure there is one.
    void Break(int lines, bool forced)
    {
        // For example, three "<br>" in a row give pending 1, 2, 2: at most one empty line.
        // "</p><p>" stays at 2 because max(2, 2) is 2.
        m_pending = forced ? std::min(2, m_pending + lines) : std::max(m_pending, lines);
        // A blank before a break is dropped, so no line ends in a space.
        m_space = false;
    }
    void Space() { m_space = true; }
    // Removes trailing spaces and newlines before handing over the text.
    std::string Take()
    {
        while (!m_out.empty() && (m_out.back() == ' ' || m_out.back() == '\n'))
            m_out.pop_back();
        return std::move(m_out);
    }

private:
    void Put(std::string_view utf8)
    {
        // Breaks pending before any output are dropped. Spaces left at the end of the line are
        // removed before the newlines.
        if (m_pending > 0 && !m_out.empty()) {
            while (!m_out.empty() && m_out.back() == ' ')
                m_out.pop_back();
            m_out.append(static_cast<std::size_t>(m_pending), '\n');
            m_space = false;
        }
        // No space at the very start of the output or right after written breaks.
        if (m_pending > 0 || m_out.empty())
            m_space = false;
        m_pending = 0;
        // No space right after a newline, as at a preformatted line start.
        if (m_space && !m_out.empty() && m_out.back() != '\n')
            m_out += ' ';
        m_space = false;
        m_out.append(utf8);
    }

    std::string m_out;
    // 0 for none, 1 for a line end, 2 for a paragraph end.
    int m_pending = 0;
    bool m_space = false;
};

// Decodes the entity at `text[at]` ('&'); gives the characters it used, 0 when it is none.
std::size_t DecodeEntity(std::string_view text, std::size_t at, std::string& out)
{
    const std::size_t semicolon = text.find(';', at);
    // A ';' more than 12 characters on means the '&' is not an entity. For example, "&amp;" has it
    // 4 on and uses 5 characters.
    if (semicolon == std::string_view::npos || semicolon - at > 12)
        return 0;
    const std::string_view name = text.substr(at + 1, semicolon - at - 1);
    std::uint32_t codePoint = 0;
    // "&#65;" is decimal and "&#x41;" is hex; both give code point 65.
    if (name.size() > 1 && name.front() == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        auto [end, ec] =
            std::from_chars(digits.data(), digits.data() + digits.size(), codePoint, hex ? 16 : 10);
        // The digits must be all used and not empty, so "&#x;" or "&#12a;" is not an entity.
        if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty())
            return 0;
        // Zero, values past 0x10FFFF and surrogate halves become U+FFFD.
        if (codePoint == 0 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            codePoint = 0xFFFD;
    } else {
        const auto* entity = std::find_if(std::begin(kEntities), std::end(kEntities),
                                          [&](const NamedEntity& e) { return name == e.name; });
        if (entity == std::end(kEntities))
            return 0;
        codePoint = entity->codePoint;
    }
    // A no-break space is written as a plain space. It goes through Literal, so blanks around it
    // do not fold it away.
    AppendUtf8(out, codePoint == 0xA0 ? ' ' : codePoint);
    return semicolon - at + 1;
}

// The end of the tag that starts at `text[at]` ('<'): the index after its '>', quotes respected.
std::size_t TagEnd(std::string_view text, std::size_t at)
{
    // A '>' inside single or double quotes does not end the tag.
    char quote = 0;
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    // A tag that is never closed takes the rest of the text.
    return text.size();
}

} // namespace

std::string DecodeQuotedPrintable(std::string_view body)
{
    std::string out;
    out.reserve(body.size());
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c != '=') {
            out += c;
            continue;
        }
        // A soft line break: '=' at the end of a line (blanks before the break allowed).
        std::size_t j = i + 1;
        while (j < body.size() && (body[j] == ' ' || body[j] == '\t'))
            ++j;
        // Soft break: '=', optional blanks, then a line break ("\r\n" counted as one) all vanish.
        if (j < body.size() && (body[j] == '\n' || body[j] == '\r')) {
            if (body[j] == '\r' && j + 1 < body.size() && body[j + 1] == '\n')
                ++j;
            i = j;
            continue;
        }
        // An '=' followed only by blanks up to the end is dropped, together with those blanks.
        if (j == body.size()) {
            i = j;
            continue;
        }
        // For example, "=3D" gives high 3 and low 13, so byte 3 * 16 + 13 = 61.
        const int high = i + 1 < body.size() ? HexDigitValue(body[i + 1]) : -1;
        const int low = i + 2 < body.size() ? HexDigitValue(body[i + 2]) : -1;
        // When two hex digits do not follow, the '=' is kept and the next characters are read as
        // ordinary text.
        if (high < 0 || low < 0) {
            out += c;
            continue;
        }
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

std::string DecodeBase64(std::string_view body)
{
    std::string out;
    out.reserve(body.size() / 4 * 3);
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : body) {
        // Padding ends the data, and anything after it is ignored.
        if (c == '=')
            break;
        const int value = Base64Value(c);
        // Line breaks and other characters outside the alphabet are skipped.
        if (value < 0)
            continue;
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        count += 6;
        // Each character adds 6 bits, and a byte leaves once 8 are held. Four characters give 24
        // bits, so three bytes; count always ends below 8.
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

// Both outputs are cleared first, so a false result leaves them empty.
bool ExtractMimeHtml(std::string_view bytes, std::string& html, std::string& charset)
{
    html.clear();
    charset.clear();
    return FindTextPart(bytes, 0, html, charset);
}

// The charset is compared exactly, so it must be lower-case, as both MetaCharset and the header
// reader give it.
std::string DecodeCharset(std::string_view bytes, std::string_view charset)
{
    std::string out;
    if (charset == "utf-8" || charset == "utf8") {
        // Valid UTF-8 is returned unchanged.
        if (IsValidUtf8(bytes))
            return std::string(bytes);
        // Invalid sequences: keep the ASCII and mark the rest.
        for (unsigned char c : bytes)
            AppendUtf8(out, c < 0x80 ? c : 0xFFFD);
        return out;
    }
    if (charset == "gb2312" || charset == "gbk" || charset == "gb18030" || charset == "x-gbk" ||
        charset == "cp936") {
        Gb18030ToUtf8(bytes, out);
        return out;
    }
    // Each byte becomes the code point of the same value, windows-1252 included.
    if (charset == "iso-8859-1" || charset == "latin1" || charset == "windows-1252" ||
        charset == "us-ascii" || charset == "ascii") {
        for (unsigned char c : bytes)
            AppendUtf8(out, c);
        return out;
    }
    // An unknown or empty charset: the text is kept as UTF-8 when it is valid, else read as
    // GB18030.
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    Gb18030ToUtf8(bytes, out);
    return out;
}

// Each step handles an entity, a text run, a comment or a tag, and moves `at` past what it used.
std::string HtmlToText(std::string_view html)
{
    CTextWriter writer;
    int preDepth = 0;
    std::size_t at = 0;
    while (at < html.size()) {
        const char c = html[at];
        // An '&' that starts no known entity is written as it is.
        if (c == '&') {
            std::string decoded;
            if (const std::size_t used = DecodeEntity(html, at, decoded)) {
                writer.Literal(decoded);
                at += used;
            } else {
                writer.Literal("&");
                ++at;
            }
            continue;
        }
        if (c != '<') {
            // Plain text runs up to the next '<' or '&', whichever comes first.
            const std::size_t next = html.find_first_of("<&", at);
            const std::size_t stop = next == std::string_view::npos ? html.size() : next;
            writer.Text(html.substr(at, stop - at), preDepth > 0);
            at = stop;
            continue;
        }
        // A comment without "-->" hides the rest of the document.
        if (html.substr(at).starts_with("<!--")) {
            const std::size_t end = html.find("-->", at + 4);
            at = end == std::string_view::npos ? html.size() : end + 3;
            continue;
        }
        const std::size_t end = TagEnd(html, at);
        std::size_t nameStart = at + 1;
        const bool closing = nameStart < html.size() && html[nameStart] == '/';
        if (closing)
            ++nameStart;
        std::size_t nameEnd = nameStart;
        // A tag name starts with a letter: "<3" and "< b" are text.
        if (nameEnd < end && std::isalpha(static_cast<unsigned char>(html[nameEnd])))
            while (nameEnd < end && std::isalnum(static_cast<unsigned char>(html[nameEnd])))
                ++nameEnd;
        // No name was read: the '<' is followed by no letter.
        if (nameEnd == nameStart) {
            // "<!DOCTYPE>", "<?xml?>" and the like are dropped; a lone "<" is text.
            if (nameStart < html.size() && (html[nameStart] == '!' || html[nameStart] == '?')) {
                at = end;
            } else {
                writer.Literal("<");
                ++at;
            }
            continue;
        }
        const std::string name = LowerCase(html.substr(nameStart, nameEnd - nameStart));
        at = end;
        // A hidden element's content is skipped up to its closing tag, found without regard to
        // case. Without a closing tag, the rest of the document is dropped.
        if (!closing && InList(name, kHiddenTags)) {
            const std::size_t close = FindNoCase(html, "</" + name, at);
            at = close == std::string_view::npos ? html.size() : TagEnd(html, close);
            continue;
        }
        if (name == "br") {
            writer.Break(1, true);
        } else if (InList(name, kBlockTags)) {
            // Both opening and closing block tags ask for a paragraph end.
            writer.Break(2, false);
            // Nested pre elements are counted. A stray closing tag cannot make the count negative.
            if (name == "pre")
                preDepth = std::max(0, preDepth + (closing ? -1 : 1));
        } else if (InList(name, kLineTags)) {
            writer.Break(1, false);
            // Only an opening li writes the item marker.
            if (name == "li" && !closing)
                writer.Literal("\xE2\x80\xA2 ");
        } else if (name == "td" || name == "th") {
            // Table cells on one row are kept apart by one space.
            writer.Space();
        }
    }
    return writer.Take();
}

// Order of checks: a UTF-16 mark, then a UTF-8 mark, then MIME, then a meta charset, then the
// guess in DecodeCharset.
std::string DocumentToText(std::string_view bytes)
{
    // After these two bytes the text is read as UTF-16 LE and an odd last byte is dropped. MIME
    // and charset detection do not apply.
    if (bytes.starts_with("\xFF\xFE")) {
        std::string utf8;
        std::string_view rest = bytes.substr(2);
        Utf16LeToUtf8(rest.substr(0, rest.size() & ~std::size_t{1}), utf8);
        return HtmlToText(utf8);
    }
    std::string charset;
    // After these three bytes are removed the text is read as UTF-8, unless a MIME part names its
    // own charset.
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
        charset = "utf-8";
    }
    std::string html;
    std::string partCharset;
    // For a MIME message, the part's charset or meta tag decides; the mark found above does not.
    if (ExtractMimeHtml(bytes, html, partCharset)) {
        // A part can carry its own UTF-8 mark, which is removed and sets the charset.
        if (html.starts_with("\xEF\xBB\xBF")) {
            html.erase(0, 3);
            partCharset = "utf-8";
        }
        // A part without a charset parameter falls back on the charset named in its meta tag.
        if (partCharset.empty())
            partCharset = MetaCharset(html);
        return HtmlToText(DecodeCharset(html, partCharset));
    }
    // Not MIME: the mark's charset, else the meta tag's, else the guess in DecodeCharset.
    if (charset.empty())
        charset = MetaCharset(bytes);
    return HtmlToText(DecodeCharset(bytes, charset));
}

} // namespace qb
