// The element reader: every step consumes text, so reading always ends.
#include "xml/XsNode.h"

#include "common/TextCase.h"

namespace qb {
namespace {

// Deeper nesting is kept as text-less leaves instead of growing the stack without bound.
constexpr int kMaxDepth = 200;

// Compared as unsigned, so the bytes of multibyte UTF-8 characters (0x80 and above) do not count
// as blanks.
bool IsBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= 0x20;
}

// Cuts the text after each closing quote. A piece holding "=" gives an attribute named by what
// precedes it, with the value between the quote after "=" and the closing quote: a="1" b='x' gives
// a = 1 and b = x.
void ReadAttributes(XSAttribList& list, std::string_view text)
{
    list.clear();
    while (!text.empty() && IsBlankOrControl(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlankOrControl(text.back()))
        text.remove_suffix(1);
    // A trailing "/" of a self-closing tag must not become part of the last value.
    if (!text.empty() && text.back() == '/')
        text.remove_suffix(1);

    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c != '"' && c != '\'') {
            ++i;
            continue;
        }
        size_t close = text.find(c, i + 1);
        if (close == std::string_view::npos)
            break; // an unclosed value never becomes an attribute
        std::string_view piece = text.substr(start, close - start + 1);
        while (!piece.empty() && piece.front() == ' ')
            piece.remove_prefix(1);
        size_t eq = piece.find('=');
        if (eq != std::string_view::npos) {
            XSAttrib attrib;
            attrib.Name = std::string(piece.substr(0, eq));
            size_t valueStart = eq + 2;
            if (valueStart < piece.size())
                attrib.Value = std::string(piece.substr(valueStart, piece.size() - 1 - valueStart));
            list.push_back(std::move(attrib));
        }
        start = close + 1;
        i = close + 1;
    }
}

// Every pass moves pos past the "<" it found, so reading ends. The top call writes into root
// itself; deeper calls append children to parent.
void ReadElements(XSNode& root, XSNode& parent, std::string_view text, bool top, int depth)
{
    size_t pos = 0;
    while (pos < text.size()) {
        size_t lt = text.find('<', pos);
        if (lt == std::string_view::npos)
            return;
        size_t gt = text.find('>', lt);
        if (gt == std::string_view::npos)
            return;
        std::string_view tag = text.substr(lt, gt - lt + 1);

        std::string name;
        std::string_view attributeText;
        size_t blank = tag.find(' ');
        if (blank == std::string_view::npos) {
            // Without a blank the name is the whole tag inside its brackets, and a "/" costs the
            // last character: "<br/>" gives "br".
            name = std::string(tag.substr(1, tag.size() - 2));
            if (name.find('/') != std::string::npos)
                name.pop_back();
        } else {
            // Only a space splits the name from the attributes: "<a x='1'>" gives name "a" and
            // attribute text " x='1'".
            name = std::string(tag.substr(1, blank - 1));
            attributeText = tag.substr(blank, tag.size() - 1 - blank);
        }

        // A "/>" inside the tag itself is found as the end marker, so a self-closing element has
        // no content and pos lands just past its ">".
        bool selfClosing = tag.find("/>") != std::string_view::npos;
        std::string endMarker = selfClosing ? std::string("/>") : "</" + name + ">";
        size_t end = text.find(endMarker, lt);
        std::string_view content;
        if (!selfClosing && end != std::string_view::npos && end > gt)
            content = text.substr(gt + 1, end - gt - 1);

        XSNode* element = &root;
        if (!top) {
            // Each child lives in its own heap node, so element stays valid when Children grows.
            parent.Children.push_back(std::make_unique<XSNode>());
            element = parent.Children.back().get();
        }
        element->Name = name;
        element->Text = content.find('<') == std::string_view::npos ? std::string(content) : std::string();
        if (!attributeText.empty())
            ReadAttributes(element->Attributes, attributeText);

        // At kMaxDepth content is not read into children, and content holding markup leaves Text
        // empty.
        if (depth < kMaxDepth && !content.empty())
            ReadElements(root, *element, content, false, depth + 1);

        // Without an end tag, reading resumes endMarker.size() characters after the "<".
        pos = end == std::string_view::npos ? lt + endMarker.size() : end + endMarker.size();
    }
}

} // namespace

// A text without "<" leaves the node's former Name and Text, since Clear keeps them.
void Parse(XSNode& node, std::string_view text)
{
    Clear(node);
    ReadElements(node, node, text, true, 0);
}

void Clear(XSNode& node)
{
    node.Children.clear();
    node.Attributes.clear();
}

XSNode* FindChild(const XSNode& node, std::string_view name)
{
    for (const auto& child : node.Children)
        if (EqualsNoCase(child->Name, name))
            return child.get();
    return nullptr;
}

// Empty both when no child has the name and when that child's content held markup.
std::string GetChildText(const XSNode& node, std::string_view name)
{
    const XSNode* child = FindChild(node, name);
    return child ? child->Text : std::string();
}

size_t GetChildCount(const XSNode& node)
{
    return node.Children.size();
}

XSNode* GetChild(const XSNode& node, size_t index)
{
    return index < node.Children.size() ? node.Children[index].get() : nullptr;
}

} // namespace qb
