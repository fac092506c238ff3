// The programs are built without exceptions, yet the C++ library's containers and strings report
// a broken precondition (a length beyond max_size, a failed allocation, a bad index) through the
// library's throwing functions. Their definitions in the library build an exception object,
// which links the whole exception machinery and a second, reference-counted std::string (about
// 40 KB) into each program only to reach std::terminate. These definitions take their place and
// end the program at once, which is what the throw would come to.
#include <bits/functexcept.h>
#include <cstdlib>

namespace std {

void __throw_bad_exception()
{
    std::abort();
}

void __throw_bad_alloc()
{
    std::abort();
}

void __throw_bad_array_new_length()
{
    std::abort();
}

void __throw_bad_cast()
{
    std::abort();
}

void __throw_bad_typeid()
{
    std::abort();
}

void __throw_logic_error(const char*)
{
    std::abort();
}

void __throw_domain_error(const char*)
{
    std::abort();
}

void __throw_invalid_argument(const char*)
{
    std::abort();
}

void __throw_length_error(const char*)
{
    std::abort();
}

void __throw_out_of_range(const char*)
{
    std::abort();
}

void __throw_out_of_range_fmt(const char*, ...)
{
    std::abort();
}

void __throw_runtime_error(const char*)
{
    std::abort();
}

void __throw_range_error(const char*)
{
    std::abort();
}

void __throw_overflow_error(const char*)
{
    std::abort();
}

void __throw_underflow_error(const char*)
{
    std::abort();
}

void __throw_bad_function_call()
{
    std::abort();
}

} // namespace std
