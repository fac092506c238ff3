// The program's start: the command-line project, the single-instance lock, the window and its loop.
#pragma once

#include <QStringList>

namespace qb::ui {

// The project path of the command line: every argument after the program name, joined by
// blanks (a path with blanks passed unquoted arrives whole).
QString CommandLineTail(const QStringList& arguments);

// Runs the program. Gives 0 when it ran, and also when another instance was running (that start
// ends silently); 1 when the interface texts could not be loaded.
int RunProgram(int argc, char** argv);

} // namespace qb::ui
