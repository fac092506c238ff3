// quillbundle: the window program.
#include "ui/main/Program.h"

int main(int argc, char** argv)
{
    return qb::ui::RunProgram(argc, argv);
}
