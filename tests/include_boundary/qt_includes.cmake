# Fails, naming each file and line, when a source or header directly inside one of FOLDERS (a
# list separated by "|"; sub-folders such as qt/ are not looked into) includes a Qt header: a Qt
# module's header (<QWidget>, <QtCore/qstring.h>) or one of its lower-case names (<qstring.h>).
#     cmake -DFOLDERS="a|b" -P qt_includes.cmake
string(REPLACE "|" ";" folders "${FOLDERS}")
set(qt_include "^[ \t]*#[ \t]*include[ \t]*([<\"]Q[A-Za-z0-9_]*[>\"/.]|<q[a-z0-9_]+\\.h>)")
set(found "")
foreach(folder IN LISTS folders)
  file(GLOB files LIST_DIRECTORIES false "${folder}/*.h" "${folder}/*.cpp")
  if(NOT files)
    message(FATAL_ERROR "${folder} holds no source or header: is the folder right?")
  endif()
  foreach(file IN LISTS files)
    file(STRINGS "${file}" lines REGEX "${qt_include}")
    foreach(line IN LISTS lines)
      string(APPEND found "\n  ${file}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "Qt headers included in a Qt-free folder:${found}")
endif()
