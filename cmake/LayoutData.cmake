# Lays the program's own files out in the program folder.
# Every *.xml file is kept in the repository as UTF-8 and written as UTF-16LE with a
# byte-order mark, the encoding the program reads; every other file is copied as it is.
# Usage: cmake -DSRC=<data folder> -DDST=<program folder> -P LayoutData.cmake
file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*)
foreach(rel IN LISTS files)
    if(rel STREQUAL "README.md" OR rel STREQUAL "CMakeLists.txt")
        continue()
    endif()
    set(in ${SRC}/${rel})
    set(out ${DST}/${rel})
    if(EXISTS ${out} AND NOT ${in} IS_NEWER_THAN ${out})
        continue()
    endif()
    get_filename_component(dir ${out} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    if(rel MATCHES "\\.xml$")
        execute_process(
            COMMAND sh -c "printf '\\377\\376' > \"$1\" && iconv -f UTF-8 -t UTF-16LE \"$2\" >> \"$1\"" sh ${out} ${in}
            RESULT_VARIABLE rc)
        if(NOT rc EQUAL 0)
            file(REMOVE ${out})
            message(FATAL_ERROR "cannot convert ${in} to UTF-16LE")
        endif()
    else()
        file(COPY_FILE ${in} ${out})
    endif()
endforeach()
