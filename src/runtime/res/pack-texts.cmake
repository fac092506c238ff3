# Joins the installer language files, in the order given, and packs them with gzip into the
# stub's built-in texts (BuiltInTextsPacked.cpp unpacks them). Run with cmake -P:
#   -DOUTPUT=<file.gz> -DTEXT_FILES=<file|file|...>
string(REPLACE "|" ";" TEXT_FILES "${TEXT_FILES}")
set(joined "${OUTPUT}.txt")
# cmake -E cat copies the bytes as they are (file(READ) would drop the carriage returns).
execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${TEXT_FILES} OUTPUT_FILE "${joined}" RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "cannot join the installer language files")
endif()
file(ARCHIVE_CREATE OUTPUT "${OUTPUT}" PATHS "${joined}" FORMAT raw COMPRESSION GZip COMPRESSION_LEVEL 9)
