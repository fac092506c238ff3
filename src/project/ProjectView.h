// What the edited project needs of its window: the navigation tree and the caption.
#pragma once

#include <string>

namespace qb {

class IProjectView
{
public:
    virtual ~IProjectView() = default;
    virtual void ClearTree() = 0;
    // Appends a root-level node; `data` is the task ID as an integer.
    virtual void AddTreeNode(const std::string& text, int imageIndex, int selectedImageIndex, int data) = 0;
    virtual void ExpandTree() = 0;
    virtual void SetWindowCaption(const std::string& caption) = 0;
    // The project has been saved (true) or changed since (false).
    virtual void SavedStateChanged(bool /*saved*/) {}
};

} // namespace qb
