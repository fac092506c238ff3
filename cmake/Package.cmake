# Install rules and the Debian package of Quillbundle itself (scripts/package runs CPack).
# Layout: the executables in bin/, the program folder in lib/quillbundle/ (found from the
# executable, common/ProgramDir.h), desktop files, manual pages and completion in share/.
# The package is made from a built tree; installing builds nothing more.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(QB_INSTALL_PROGRAM_DIR lib/quillbundle)
set(QB_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(QB_PACKAGING_BUILD_DIR ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS quillbundle-cli RUNTIME DESTINATION bin)
if(TARGET quillbundle)
    install(TARGETS quillbundle RUNTIME DESTINATION bin)
endif()

# The program folder as the build lays it out (XML files already in their UTF-16 form).
file(GLOB_RECURSE QB_DATA_INSTALL RELATIVE ${CMAKE_SOURCE_DIR}/data CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
foreach(rel IN LISTS QB_DATA_INSTALL)
    if(rel STREQUAL "README.md" OR rel STREQUAL "CMakeLists.txt")
        continue()
    endif()
    get_filename_component(dir ${rel} DIRECTORY)
    install(FILES ${QB_PROGRAM_DIR}/${rel} DESTINATION ${QB_INSTALL_PROGRAM_DIR}/${dir})
endforeach()
if(QB_RUNTIME_BUILT)
    # Windows programs that the build copies and packs: data here, never run on this system.
    install(FILES ${QB_PROGRAM_DIR}/Setup.dll ${QB_PROGRAM_DIR}/Quil-UnInstall.exe
            DESTINATION ${QB_INSTALL_PROGRAM_DIR})
endif()

# Desktop entry, project file type and icon for all users.
install(FILES ${QB_PACKAGING_DIR}/quillbundle.desktop DESTINATION share/applications)
install(FILES ${QB_PACKAGING_DIR}/quillbundle-mime.xml DESTINATION share/mime/packages RENAME quillbundle.xml)
install(FILES ${CMAKE_SOURCE_DIR}/data/Quillbundle.png DESTINATION share/icons/hicolor/64x64/apps
        RENAME quillbundle.png)
install(FILES ${QB_PACKAGING_DIR}/quillbundle-cli.bash DESTINATION share/bash-completion/completions
        RENAME quillbundle-cli)

# Manual pages and the Debian changelog, compressed as Debian wants them (no name or time in
# the gzip header, so the package is reproducible).
find_program(QB_GZIP gzip)
set(QB_COMPRESSED_DOCS)
foreach(page quillbundle.1 quillbundle-cli.1)
    set(out ${QB_PACKAGING_BUILD_DIR}/${page}.gz)
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${QB_PACKAGING_BUILD_DIR}
        COMMAND sh -c "gzip -9n < \"$1\" > \"$2\"" sh ${QB_PACKAGING_DIR}/man/${page} ${out}
        DEPENDS ${QB_PACKAGING_DIR}/man/${page} VERBATIM)
    list(APPEND QB_COMPRESSED_DOCS ${out})
    install(FILES ${out} DESTINATION share/man/man1)
endforeach()
set(QB_CHANGELOG ${QB_PACKAGING_BUILD_DIR}/changelog.gz)
add_custom_command(OUTPUT ${QB_CHANGELOG}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QB_PACKAGING_BUILD_DIR}
    COMMAND sh -c "gzip -9n < \"$1\" > \"$2\"" sh ${QB_PACKAGING_DIR}/debian/changelog ${QB_CHANGELOG}
    DEPENDS ${QB_PACKAGING_DIR}/debian/changelog VERBATIM)
add_custom_target(packaging_docs ALL DEPENDS ${QB_COMPRESSED_DOCS} ${QB_CHANGELOG})
install(FILES ${QB_CHANGELOG} ${QB_PACKAGING_DIR}/debian/copyright ${CMAKE_SOURCE_DIR}/docs/cli.md
        DESTINATION share/doc/quillbundle)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillbundle)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quillbundle developers <developers@quillbundle.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "authoring tool for Windows installers")
set(CPACK_PACKAGE_DESCRIPTION "Quillbundle describes in one window what the installer of a piece of
Windows software does (files, pages, shortcuts, registry entries,
languages, components) and builds it into an installer package.
quillbundle-cli builds, signs, inspects and verifies packages from
scripts and continuous integration.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# try runs installers under wine; xvfb, xdotool, x11-apps and imagemagick serve its screenshots.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "osslsigncode, wine, wine64, xvfb, xdotool, x11-apps, imagemagick")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
