# Sources of the xml layer, read by this folder's CMakeLists.txt and by the installer runtime.
set(QB_XML_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CatalogueEntry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CatalogueEntry.h
    ${CMAKE_CURRENT_LIST_DIR}/ComList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ComList.h
    ${CMAKE_CURRENT_LIST_DIR}/FieldLine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FieldLine.h
    ${CMAKE_CURRENT_LIST_DIR}/LanguageList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LanguageList.h
    ${CMAKE_CURRENT_LIST_DIR}/TextReplace.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextReplace.h
    ${CMAKE_CURRENT_LIST_DIR}/XmlFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/XmlFile.h
    ${CMAKE_CURRENT_LIST_DIR}/XsNode.cpp
    ${CMAKE_CURRENT_LIST_DIR}/XsNode.h
)
