# The Debian package: `cpack -G DEB` in a build folder makes
# ziz_VERSION_ARCH.deb from what the install puts under /usr, with the
# copyright file and the changelog Debian asks of every package, and with
# Depends taken from the shared libraries ziz links (dpkg-shlibdeps, which
# needs dpkg-dev and file).

set(CPACK_PACKAGE_CONTACT "ziz maintainers <ziz@example.org>"
    CACHE STRING "The package's maintainer, as Name <address>")

# The changelog's newest entry names the release the package holds.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^ziz \\(${PROJECT_VERSION}\\) ")
  message(WARNING "packaging/changelog has no entry for ${PROJECT_VERSION} at its top")
endif()

# The package's time is the changelog's newest date, as Debian's reproducible
# builds take it (SOURCE_DATE_EPOCH, which CPack's DEB generator honours for
# the times of the package's members): cpack reads it from the project's
# CPack configuration unless the caller set it.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog changelog_dates REGEX "^ -- .*>  ")
list(GET changelog_dates 0 changelog_date)
string(REGEX REPLACE "^ -- .*>  " "" changelog_date "${changelog_date}")
execute_process(COMMAND date -u -d "${changelog_date}" +%s
                OUTPUT_VARIABLE ZIZ_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE date_failed)
if(date_failed OR NOT ZIZ_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(WARNING "packaging/changelog's newest date '${changelog_date}' could not be read")
  set(ZIZ_SOURCE_DATE_EPOCH "")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/cpack_options.cmake.in
               ${CMAKE_BINARY_DIR}/packaging/cpack_options.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/packaging/cpack_options.cmake)

# Debian keeps a native package's changelog compressed, without a time stamp.
set(changelog_gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${changelog_gz}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
                   COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/changelog
                           ${CMAKE_BINARY_DIR}/packaging/changelog
                   COMMAND gzip -9 -n -f ${CMAKE_BINARY_DIR}/packaging/changelog
                   DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog)
add_custom_target(changelog ALL DEPENDS ${changelog_gz})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${changelog_gz}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ziz)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-driven launcher for the drawings of zo_duv")
set(CPACK_PACKAGE_DESCRIPTION "ziz is a full-screen launcher and file selector for the drawing files (*.rud)
of the DOS CAD program zo_duv, made for Japanese DOS/V text screens and run in
a UTF-8 terminal.  It shows favourite directories, the CAD program's index of
drawings and the drawings of a directory with their comments; Enter writes a
launch script, which ziz-run runs before it starts ziz again.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# ziz-run's DOS mode (--dos=dosbox) runs the launch in DOSBox.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS dosbox)
include(CPack)
