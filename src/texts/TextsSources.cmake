# Sources of the interface texts: the resource loader and the helpers that look texts up. Read
# by this folder's CMakeLists.txt and by the installer runtime.
set(QB_TEXTS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CoreTexts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CoreTexts.h
    ${CMAKE_CURRENT_LIST_DIR}/FileFailureTexts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileFailureTexts.h
    ${CMAKE_CURRENT_LIST_DIR}/MessageFallback.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MessageFallback.h
    ${CMAKE_CURRENT_LIST_DIR}/ResourceKeys.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ResourceKeys.h
    ${CMAKE_CURRENT_LIST_DIR}/TextHelpers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextHelpers.h
    ${CMAKE_CURRENT_LIST_DIR}/TextResources.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextResources.h
)
