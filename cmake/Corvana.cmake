# Helpers that keep every library and test target built the same way.
#
# Links our own libraries by name once they exist (folders are added in layout order,
# and a library may not be written yet); outside packages (Qt6::Core) link as usual.
function(corvana_link name scope)
  foreach(l IN LISTS ARGN)
    if(l MATCHES "::")
      target_link_libraries(${name} ${scope} ${l})
    else()
      target_link_libraries(${name} ${scope} $<TARGET_NAME_IF_EXISTS:${l}>)
    endif()
  endforeach()
endfunction()

# Headers most files of a target include, parsed once per target into a precompiled header:
# parsing them was most of each file's compile. A target gets one only when it has files enough
# to repay the header's own compile. Configure with CMAKE_DISABLE_PRECOMPILE_HEADERS=ON to build
# without, which shows a file that leans on the precompiled header for an include it lacks.
set(corvana_pch_std <algorithm> <array> <cmath> <cstdint> <functional> <memory> <optional> <string> <vector>)
set(corvana_pch_qt <QByteArray> <QDir> <QFile> <QList> <QObject> <QString> <QStringList> <QTimer>)
set(corvana_pch_widgets <QApplication> <QColor> <QImage> <QLabel> <QMessageBox> <QPainter> <QPainterPath>
    <QPointer> <QPushButton> <QWidget>)

# corvana_precompile(NAME LEVEL [header...])
#   LEVEL is std, qt (QtCore) or widgets: the most the target's files may include.
function(corvana_precompile name level)
  set(headers ${corvana_pch_std} ${ARGN})
  if(level STREQUAL "qt" OR level STREQUAL "widgets")
    list(APPEND headers ${corvana_pch_qt})
  endif()
  if(level STREQUAL "widgets")
    list(APPEND headers ${corvana_pch_widgets})
  endif()
  target_precompile_headers(${name} PRIVATE ${headers})
endfunction()

# corvana_library(NAME DIRS dir... [LINKS target...] [RESOURCES file...] [PCH level])
#   One shared library from every .cpp/.h under the given folders (relative to the
#   calling CMakeLists). Includes are written from the project root:
#   #include "acquisition/filters/CLowpassFilter2.h". Nothing is created while the
#   folders hold no source yet.
function(corvana_library name)
  cmake_parse_arguments(A "" "PCH" "DIRS;LINKS;RESOURCES" ${ARGN})
  set(srcs)
  foreach(d IN LISTS A_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.h)
    list(APPEND srcs ${found})
  endforeach()
  list(FILTER srcs INCLUDE REGEX "\\.cpp$")
  if(NOT srcs)
    return()
  endif()
  foreach(d IN LISTS A_DIRS)
    file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.h)
    list(APPEND srcs ${hdrs})
  endforeach()
  add_library(${name} SHARED ${srcs} ${A_RESOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  corvana_link(${name} PUBLIC ${A_LINKS})
  if(A_PCH)
    corvana_precompile(${name} ${A_PCH})
  endif()
endfunction()

# corvana_tests(NAME DIR dir LINKS target... [PCH level])
#   One GoogleTest program from every *_test.cpp in DIR (relative to the calling
#   CMakeLists); skipped until the first library it links exists. PCH uses the
#   level's precompiled header shared by the test programs (tests/CMakeLists.txt).
function(corvana_tests name)
  cmake_parse_arguments(A "" "DIR;PCH" "LINKS" ${ARGN})
  list(GET A_LINKS 0 first)
  if(NOT TARGET ${first})
    return()
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${A_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main CorvanaTestPaths)
  corvana_link(${name} PRIVATE ${A_LINKS})
  if(A_PCH)
    target_precompile_headers(${name} REUSE_FROM corvana_test_pch_${A_PCH})
  endif()
  # A test's own code is compiled for a quick build (its large test bodies took -O2 a third of
  # the build); the code under test keeps the optimisation it ships with.
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endfunction()
