// Licence and readme documents (HTM, MHT) as plain text with paragraphs.
#include "runtime/DocumentText.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

// Whitespace runs collapse to one blank, and head, title, style, script and comment content is
// dropped. Paragraphs and headings are separated by a blank line, while runs of br give at most
// one blank line: "c<br><br><br>d" gives a single empty line. List items get a bullet, cells in a
// row are joined by a blank and rows by a line break, and pre keeps its spacing.
TEST(DocumentTextTest, TurnsHtmlIntoParagraphs)
{
    struct Case
    {
        const char* html;
        const char* text;
    };
    // Numeric references to zero, to a surrogate or beyond the Unicode range become U+FFFD, while
    // unknown named entities and a bare & stay as written. A '<' that starts no tag is text,
    // quoted attribute values may hold '>', and an unclosed script swallows the rest.
    const Case kCases[] = {
        {"<html><head><title>T</title><style>p{}</style></head><body><p>One\r\n  "
         "two</p><p>Three</p></body></html>",
         "One two\n\nThree"},
        {"a<br>b<br><br>c<br><br><br>d", "a\nb\n\nc\n\nd"},
        {"<ul><li>first<li>second</ul>after", "\xE2\x80\xA2 first\n\xE2\x80\xA2 second\n\nafter"},
        {"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>", "a b\nc"},
        {"<pre>  x\n   y</pre>z", "  x\n   y\n\nz"},
        {"&lt;tag&gt; &amp; &quot;q&quot; &#20013;&#x6587; &copy; &nbsp;&nbsp;x",
         "<tag> & \"q\" 中文 \xC2\xA9   x"},
        {"&unknown; &#0; &#xD800; &#99999999; &", "&unknown; \xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBD &"},
        {"<!-- <p>hidden</p> -->shown<script>if (a < b) x();</script>", "shown"},
        {"<!DOCTYPE html><a href=\"x>y\" title='>'>link</a> text", "link text"},
        {"1 < 2 and <3", "1 < 2 and <3"},
        {"<h1>Title</h1>Body", "Title\n\nBody"},
        {"<p>unclosed <b>bold", "unclosed bold"},
        {"<script>never closed", ""},
        {"", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.html);
        // Each row is checked on its own; SCOPED_TRACE names the input in any failure.
        EXPECT_EQ(HtmlToText(c.html), c.text);
    }
}

// In quoted-printable, "=" before a line break, even with blanks between them, removes the break.
// An invalid escape such as "=ZZ" and an incomplete one such as "=4" are kept as text, but a lone
// "=" at the very end is dropped. Base64 skips line breaks, blanks and characters outside its
// alphabet such as '*', and padding alone decodes to nothing.
TEST(DocumentTextTest, DecodesTransferEncodings)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    const Case kQuoted[] = {
        {"a=3Db", "a=b"},    {"soft=\r\nbreak", "softbreak"}, {"soft=  \nbreak", "softbreak"},
        {"=E4=B8=AD", "中"}, {"bad=ZZ end=", "bad=ZZ end"},   {"=4", "=4"},
    };
    for (const Case& c : kQuoted) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(DecodeQuotedPrintable(c.in), c.out);
    }
    const Case kBase64[] = {
        {"aGVsbG8=", "hello"}, {"aGVs\r\nbG8h", "hello!"}, {"a G V s * b G 8", "hello"}, {"", ""},
        {"====", ""},
    };
    for (const Case& c : kBase64) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(DecodeBase64(c.in), c.out);
    }
}

// A MIME message is recognised by its headers, not by any colon. Its text/html part is chosen even
// after image parts and inside a nested multipart/alternative, where it wins over the plain part.
// It is then decoded by its transfer encoding and the charset in its part header or, failing that,
// the page's meta tag. A byte-order mark outranks a meta charset. A message without a boundary or
// whose parts never end is read as one HTML page, headers included.
TEST(DocumentTextTest, ReadsWebArchivesInEitherCharset)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* text;
    };
    // The UTF-16 row gives its length of 18 explicitly because the literal holds NUL bytes, at
    // which a C-string constructor would stop.
    const Case kCases[] = {
        {"base64 GB2312 part",
         "MIME-Version: 1.0\r\n"
         "Content-Type: multipart/related;\r\n"
         "\tboundary=\"----=_NextPart_000\"\r\n\r\n"
         "This is a multi-part message in MIME format.\r\n\r\n"
         "------=_NextPart_000\r\n"
         "Content-Type: text/html; charset=\"gb2312\"\r\n"
         "Content-Transfer-Encoding: base64\r\n"
         "Content-Location: file:///C:/licence.htm\r\n\r\n"
         "PHA+tdrSu7bOPC9wPjxwPrXatv62zjwvcD4=\r\n\r\n"
         "------=_NextPart_000\r\n"
         "Content-Type: image/gif\r\n"
         "Content-Transfer-Encoding: base64\r\n\r\n"
         "R0lGODlh\r\n"
         "------=_NextPart_000--\r\n",
         "第一段\n\n第二段"},
        {"quoted-printable UTF-8 part after a picture",
         "MIME-Version: 1.0\nContent-Type: multipart/related; boundary=b1\n\n"
         "--b1\nContent-Type: image/png\n\nPNG\n"
         "--b1\nContent-Type: text/html; charset=utf-8\nContent-Transfer-Encoding: quoted-printable\n\n"
         "<p>=E4=B8=AD=E6=96=87 long line=\n continued</p>\n--b1--\n",
         "中文 long line continued"},
        {"charset from the page's meta tag",
         "MIME-Version: 1.0\r\nContent-Type: text/html\r\n\r\n"
         "<meta http-equiv=\"Content-Type\" content=\"text/html; "
         "charset=gb2312\"><p>\xB5\xDA\xD2\xBB\xB6\xCE</p>",
         "第一段"},
        {"nested alternative with a plain part first",
         "MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"outer\"\r\n\r\n"
         "--outer\r\nContent-Type: multipart/alternative; boundary=\"inner\"\r\n\r\n"
         "--inner\r\nContent-Type: text/plain\r\n\r\nplain <text>\r\n"
         "--inner\r\nContent-Type: text/html\r\nContent-Transfer-Encoding: base64\r\n\r\n"
         "PHA+Q2Fmw6kgb2s8L3A+\r\n--inner--\r\n--outer--\r\n",
         "Café ok"},
        {"only a plain part",
         "MIME-Version: 1.0\nContent-Type: text/plain; charset=us-ascii\n\nline one\nline <two>",
         "line one\nline <two>"},
        {"GB2312 page without a charset", "<p>\xB5\xDA\xD2\xBB\xB6\xCE</p>", "第一段"},
        {"UTF-8 page without a charset", "<p>第一段</p>", "第一段"},
        {"UTF-8 page with a byte-order mark", "\xEF\xBB\xBF<meta charset=\"gb2312\"><p>中</p>", "中"},
        {"UTF-16 page", std::string("\xFF\xFE<\0p\0>\0-N<\0/\0p\0>\0", 18), "中"},
        {"Latin-1 page", "<meta charset=iso-8859-1><p>caf\xE9</p>", "café"},
        {"a plain text with a colon is no MIME message", "Note: read this\n\nsecond",
         "Note: read this second"},
        {"multipart without its boundary",
         "MIME-Version: 1.0\r\nContent-Type: multipart/related\r\n\r\n<p>x</p>",
         "MIME-Version: 1.0 Content-Type: multipart/related\n\nx"},
        {"multipart whose parts never end",
         "MIME-Version: 1.0\nContent-Type: multipart/related; boundary=z\n\n--z",
         "MIME-Version: 1.0 Content-Type: multipart/related; boundary=z --z"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A plain part is not read as HTML, so "<two>" and its line break survive, unlike the
        // colon row, which is read as HTML.
        EXPECT_EQ(DocumentToText(c.bytes), c.text);
    }
}

TEST(DocumentTextTest, DecodesCharsets)
{
    // The gb2312 and gbk labels decode these bytes alike.
    EXPECT_EQ(DecodeCharset("\xD0\xED\xBF\xC9\xD0\xAD\xD2\xE9", "gb2312"), "许可协议");
    EXPECT_EQ(DecodeCharset("\xD0\xED\xBF\xC9\xD0\xAD\xD2\xE9", "gbk"), "许可协议");
    // An invalid UTF-8 byte becomes U+FFFD rather than failing the whole text.
    EXPECT_EQ(DecodeCharset("ok\xFF", "utf-8"), "ok\xEF\xBF\xBD");
    // An unrecognised label falls back to reading the bytes as UTF-8.
    EXPECT_EQ(DecodeCharset("\xE4\xB8\xAD", "big5-unknown"), "中");
}

} // namespace
} // namespace qb
