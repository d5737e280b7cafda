# Qt's and GoogleTest's headers take most of the compile time of the files that include them: a
# target of many such files parses them once, into a precompiled header that every one of its
# files then starts from. The headers are those most of such files include; a file still
# includes what it uses itself, and a build without them (SERIESPLOT_PRECOMPILE_HEADERS=OFF)
# builds the same program.
option(SERIESPLOT_PRECOMPILE_HEADERS
  "Precompile Qt's and GoogleTest's headers in the targets of many files that include them" ON)

set(seriesplot_precompiled_qt <QApplication> <QWidget> <QPainter> <QImage> <QString> <QAction> <QMenu>)
set(seriesplot_precompiled_test <gtest/gtest.h> <string> <vector> <memory>)
set(seriesplot_precompiled_qt_test ${seriesplot_precompiled_test} ${seriesplot_precompiled_qt} <QTest>)

# Precompiles the headers of the given kind (QT, TEST or QT_TEST) for target. Its precompiled
# header costs about one file's compile, which a target of fewer than three files does not win back.
function(seriesplot_precompile_headers target kind)
  if(NOT SERIESPLOT_PRECOMPILE_HEADERS)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources files)
  if(files LESS 3)
    return()
  endif()
  string(TOLOWER ${kind} kind)
  target_precompile_headers(${target} PRIVATE ${seriesplot_precompiled_${kind}})
endfunction()
