# The Debian package, made by CPack from the install tree (scripts/package builds it), and the
# documents Debian wants beside every package: the copyright file and the changelog.
set(SERIESPLOT_MAINTAINER "The seriesplot authors <seriesplot@example.org>" CACHE STRING
  "Maintainer of the Debian package, as \"Name <address>\"")
set(SERIESPLOT_DEBIAN_REVISION 1)
set(SERIESPLOT_DEBIAN_VERSION ${PROJECT_VERSION}-${SERIESPLOT_DEBIAN_REVISION})

# The copyright file carries the licence of LICENSE, less its title and copyright lines, in the
# machine-readable format: each line indented, empty lines as a lone full stop.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "\nCopyright \\(c\\) ([^\n]+)\n\n" copyright_line "${licence}")
set(SERIESPLOT_COPYRIGHT ${CMAKE_MATCH_1})
string(FIND "${licence}" "${copyright_line}" start)
string(LENGTH "${copyright_line}" length)
math(EXPR start "${start} + ${length}")
string(SUBSTRING "${licence}" ${start} -1 licence)
string(STRIP "${licence}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " SERIESPLOT_LICENSE_TEXT " ${licence}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in copyright @ONLY)

install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Only the package needs its changelog and lintian's note; a plain install leaves them out.
option(SERIESPLOT_DEBIAN_PACKAGE "Install the files of the Debian package (scripts/package sets it)" OFF)
if(SERIESPLOT_DEBIAN_PACKAGE)
  # The changelog's date, in the form Debian's changelog wants, of the release date.
  execute_process(
    COMMAND env LC_ALL=C date --utc --date=${SERIESPLOT_RELEASE_DATE} "+%a, %d %b %Y 00:00:00 +0000"
    OUTPUT_VARIABLE SERIESPLOT_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in changelog.Debian @ONLY)
  seriesplot_gzip(${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian debian_changelog)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME seriesplot)
  # The compiler's name and version that every object leaves in .comment tell a user nothing;
  # Debian's own packaging tools remove the section as well.
  install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/seriesplot\"
    COMMAND_ERROR_IS_FATAL ANY)")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME seriesplot)
set(CPACK_PACKAGE_VENDOR "The seriesplot authors")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The program is stripped; its debugging symbols go into seriesplot-dbgsym, which
# packaging/make-dbgsym makes from the unstripped build (scripts/package runs it).
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${SERIESPLOT_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SERIESPLOT_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${SERIESPLOT_HOMEPAGE})
# The libraries come from the binary; the window needs Qt's platform plugins besides.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
# The synopsis is the project's description; this is the text below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "seriesplot draws numeric data series as lines on one chart. Started in a
folder of series data files, it reads every file there whose name begins
with s and ends with .dat, one X/Y pair per line, and draws each
file as its own line in its own colour. A menu lists the loaded files, each
of which can be hidden and shown again; the mouse zooms and scrolls.")
include(CPack)
