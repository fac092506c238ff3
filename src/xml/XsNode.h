// A small, forgiving XML tree parser for the interface text files.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

struct XSAttrib
{
    std::string Name;
    std::string Value; // quotes removed, entities not decoded
};

using XSAttribList = std::vector<XSAttrib>;

struct XSNode;
using XSNodeList = std::vector<std::unique_ptr<XSNode>>;

// One element. Text holds the content only when the content has no "<".
struct XSNode
{
    std::string Name;
    std::string Text;
    XSAttribList Attributes;
    XSNodeList Children;
};

// Clears the node, then reads the first element of `text` into it and the elements inside
// it into its children. Never fails: malformed input gives a partial tree.
void Parse(XSNode& node, std::string_view text);

// Deletes all children and attributes; Name and Text stay.
void Clear(XSNode& node);

// The first direct child whose name equals `name` without regard to case; null when none.
XSNode* FindChild(const XSNode& node, std::string_view name);

// The Text of the first direct child named `name` (case ignored); empty when none.
std::string GetChildText(const XSNode& node, std::string_view name);

size_t GetChildCount(const XSNode& node);
// The child at `index`; null when out of range.
XSNode* GetChild(const XSNode& node, size_t index);

} // namespace qb
