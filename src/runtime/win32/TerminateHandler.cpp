// The programs are built without exceptions, so std::terminate is reached only on a broken
// invariant inside the C++ library. Its default handler prints the exception's demangled type,
// which links the whole C++ demangler (about 45 KB) into each program for a message no one sees
// in a GUI program. This definition takes the place of the library's.
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler();

void __verbose_terminate_handler()
{
    std::abort();
}

} // namespace __gnu_cxx
