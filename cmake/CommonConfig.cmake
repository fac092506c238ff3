# Flags shared by every target of the project: the C++ standard and the warning set.
add_library(qb_common_flags INTERFACE)
target_compile_features(qb_common_flags INTERFACE cxx_std_20)
target_compile_options(qb_common_flags INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual)
if(QB_WERROR)
    target_compile_options(qb_common_flags INTERFACE -Werror)
endif()
if(QB_SANITIZE)
    target_compile_options(qb_common_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(qb_common_flags INTERFACE -fsanitize=address,undefined)
endif()
if(QB_FUZZ)
    # Coverage for libFuzzer in every object, with the sanitizers that turn faults into findings.
    target_compile_options(qb_common_flags INTERFACE
        -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(qb_common_flags INTERFACE -fsanitize=address,undefined)
endif()
