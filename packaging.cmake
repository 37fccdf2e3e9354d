# What `cmake --install` puts where, and the package `cpack` makes of it: a Debian package, or a zip for Windows.

if(WIN32)
    # For Windows, a zip and an installer of the same three files: the executable, which needs nothing else, a README
    # for Windows users, and the licence with the notices of what the executable holds (see cmake/notices.cmake).
    include(cmake/notices.cmake)
    configure_file(data/windows/README.txt ${CMAKE_CURRENT_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
    install(TARGETS orrery RUNTIME DESTINATION .)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${ORRERY_NOTICES} DESTINATION .)
    set(CPACK_GENERATOR ZIP NSIS)
    set(CPACK_PACKAGE_NAME orrery)
    set(CPACK_PACKAGE_VENDOR "The orrery developers")
    set(CPACK_SYSTEM_NAME windows-x86_64)
    set(CPACK_PACKAGE_INSTALL_DIRECTORY Orrery)
    set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Orrery)

    # The installer: a 64-bit program into the 64-bit Program Files, for every user, with a Start-menu shortcut and an
    # uninstall entry that carry the program's icon; /S installs and uninstalls it silently. Debian's makensis
    # builds 64-bit installers only with this target; the 32-bit default also installs nothing where Windows (or
    # Wine) has no 32-bit support.
    set(CPACK_NSIS_PACKAGE_NAME Orrery)
    set(CPACK_NSIS_DISPLAY_NAME Orrery)
    set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
    set(CPACK_PACKAGE_EXECUTABLES orrery Orrery)
    set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
    set(CPACK_NSIS_INSTALLED_ICON_NAME orrery.exe)
    set(CPACK_NSIS_MUI_ICON ${CMAKE_CURRENT_SOURCE_DIR}/data/icons/orrery.ico)
    set(CPACK_NSIS_MUI_UNIICON ${CMAKE_CURRENT_SOURCE_DIR}/data/icons/orrery.ico)
    set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
    set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
    # SetDateSave off: the installer's bytes do not follow the files' dates. The uninstaller takes away the
    # vendor's key too once it is empty; CPack's own uninstaller leaves it. (CPack passes no double quotes through.)
    set(CPACK_NSIS_DEFINES "
  Target amd64-unicode
  SetDateSave off
  Function un.onUninstSuccess
    DeleteRegKey /ifempty SHCTX 'Software\\\\${CPACK_PACKAGE_VENDOR}'
  FunctionEnd")
    include(CPack)
    return()
endif()

install(TARGETS orrery RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The desktop entry and the software centres' metainfo go by the program's reverse-DNS id.
set(ORRERY_ID org.example.orrery)
install(FILES data/${ORRERY_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The metainfo's releases, one for each entry of the changelog: "orrery (VERSION) ..." then its " -- ...  DAY, DD
# Mon YYYY ..." line.
file(STRINGS data/changelog changelog_lines REGEX "^(orrery \\(| -- )")
set(ORRERY_RELEASES "")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
foreach(line IN LISTS changelog_lines)
    if(line MATCHES "^orrery \\(([^)]+)\\)")
        set(release_version ${CMAKE_MATCH_1})
    elseif(line MATCHES ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
        list(FIND months ${CMAKE_MATCH_2} month)
        math(EXPR month "${month} + 1" OUTPUT_FORMAT DECIMAL)
        string(LENGTH "${month}" digits)
        string(LENGTH "${CMAKE_MATCH_1}" day_digits)
        set(month_text ${month})
        set(day_text ${CMAKE_MATCH_1})
        if(digits EQUAL 1)
            set(month_text 0${month})
        endif()
        if(day_digits EQUAL 1)
            set(day_text 0${CMAKE_MATCH_1})
        endif()
        string(APPEND ORRERY_RELEASES
            "    <release version=\"${release_version}\" date=\"${CMAKE_MATCH_3}-${month_text}-${day_text}\"/>\n")
    endif()
endforeach()
string(STRIP "${ORRERY_RELEASES}" ORRERY_RELEASES)
set(ORRERY_RELEASES "    ${ORRERY_RELEASES}")
configure_file(data/${ORRERY_ID}.metainfo.xml.in ${CMAKE_CURRENT_BINARY_DIR}/data/${ORRERY_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/data/${ORRERY_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES data/icons/orrery.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256 512)
    install(FILES data/icons/orrery-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME orrery.png)
endforeach()

# The manual page and the changelog go compressed, as Debian's policy asks; gzip -n keeps the build reproducible.
# The page is in section 1, the user commands, as the program is one of those in bin/: it is a model to look at and
# turn, filed under science, not a game with a score (section 6 and /usr/games).
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(ORRERY_VERSION ${PROJECT_VERSION})
configure_file(data/orrery.1 ${CMAKE_CURRENT_BINARY_DIR}/data/orrery.1 @ONLY)
foreach(source ${CMAKE_CURRENT_BINARY_DIR}/data/orrery.1 ${CMAKE_CURRENT_SOURCE_DIR}/data/changelog)
    get_filename_component(name ${source} NAME)
    add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/data/${name}.gz
        COMMAND ${GZIP_EXECUTABLE} -9nc ${source} > ${CMAKE_CURRENT_BINARY_DIR}/data/${name}.gz
        DEPENDS ${source}
        VERBATIM)
    list(APPEND compressed_docs ${CMAKE_CURRENT_BINARY_DIR}/data/${name}.gz)
endforeach()
add_custom_target(orrery_docs ALL DEPENDS ${compressed_docs})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/data/orrery.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_CONTACT "The orrery developers <maintainers@users.noreply.c-seed-3eb93be7.example>")
# The documents: the changelog, and the licence as Debian's machine-readable copyright file, which also says that
# the package holds no other work. The manual page is the user's document; the developers' README stays with the
# source, as its links lead into the source tree.
file(READ LICENSE license_text)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" ORRERY_COPYRIGHT "${license_text}")
set(ORRERY_COPYRIGHT ${CMAKE_MATCH_1})
string(REGEX REPLACE "^.*\n(Permission is hereby granted)" "\\1" license_text "${license_text}")
string(STRIP "${license_text}" license_text)
string(REPLACE "\n\n" "\n.\n" license_text "${license_text}")
string(REPLACE "\n" "\n " ORRERY_LICENSE_TEXT "${license_text}")
configure_file(data/copyright.in ${CMAKE_CURRENT_BINARY_DIR}/data/copyright @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/data/changelog.gz ${CMAKE_CURRENT_BINARY_DIR}/data/copyright
    DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orrery)
set(CPACK_PACKAGE_VENDOR "The orrery developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "miniature solar system to turn by hand")
set(CPACK_PACKAGE_INSTALL_DIRECTORY orrery)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The title is Korean: a desktop that installs recommendations then never draws it as boxes.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-nanum")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The long description; CPack puts the summary above it and indents each line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "orrery shows a sun, nine planets and three moons as lit, coloured spheres in
one OpenGL window. Like a mechanical orrery it has no clock: the keys d and D
turn every body about its own axis, y and Y move every planet and moon along
its orbit, a and w move the camera, and Escape quits.")
include(CPack)
