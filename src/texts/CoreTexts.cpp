// The project layer's message texts with their English fallbacks.
#include "texts/CoreTexts.h"

#include "texts/MessageFallback.h"

#include <iterator>

namespace qb {
namespace {

// The English texts of the keys below, as English.xml words them.
constexpr MessageFallback kFallbacks[] = {
    {"ProjectValueError", "Task [1], field [2]: a value cannot hold \"<\" or a line break: [3]"},
    {"ProjectNotUtf8", "The project holds text that is not valid UTF-8 and cannot be saved."},
    {"ProjectNoFileName", "The project has no file name."},
    {"ProjectTooShort", "[1] is not a project file: it has fewer than three lines."},
    {"DamagedSaveRefused", "The project file [1] is damaged: save the project under a new name so that the "
                           "original stays as it is."},
    {"DamageRootStart", "line [2] is not <InstallProject>"},
    {"DamageRootEnd", "the closing line </InstallProject> is missing (the file may be cut short)"},
    {"DamageTaskCutShort", "task [1] (line [2]) has no closing </Task> line"},
    {"DamageSubTaskCutShort", "a subtask of task [1] (line [2]) has no closing </SubTask> line"},
    {"DamageLineCutShort", "line [2] of task [1] is cut short"},
    {"DamageStrayText", "line [2] holds text outside the file's structure"},
    {"DamageSeparator", "; "},
    {"DamageMore", " and [1] more"},
};

} // namespace

// Copies `text` one character at a time. A placeholder is exactly '[', a digit 1 to 9, and ']', so
// there are at most nine inserts. An insert is appended and never scanned again, so an insert
// holding "[1]" stays as it is. Example: "Task [1], field [2]" with {"3", "Name"} gives "Task 3,
// field Name".
std::string FillInserts(std::string_view text, std::initializer_list<std::string_view> inserts)
{
    std::string result;
    for (size_t at = 0; at < text.size(); ++at) {
        // The check at + 2 < size comes first so the ']' is never read past the end. "[0]" and
        // "[10]" do not match and are copied literally.
        if (text[at] == '[' && at + 2 < text.size() && text[at + 2] == ']' && text[at + 1] >= '1' &&
            text[at + 1] <= '9') {
            const size_t index = static_cast<size_t>(text[at + 1] - '1');
            // A "[4]" with only three inserts is kept as written.
            if (index < inserts.size()) {
                result += *std::next(inserts.begin(), static_cast<std::ptrdiff_t>(index));
                // Skips the digit and the ']'; the loop's ++at then moves past the bracket.
                at += 2;
                continue;
            }
        }
        result += text[at];
    }
    return result;
}

std::string CoreText(std::string_view key, std::initializer_list<std::string_view> inserts)
{
    // The loaded text comes first, then the English table. A key found in neither gives an empty
    // text, so the result is empty.
    return FillInserts(MessageTextOr(key, kFallbacks), inserts);
}

} // namespace qb
