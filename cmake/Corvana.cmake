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

# corvana_library(NAME DIRS dir... [LINKS target...] [QT])
#   One shared library from every .cpp/.h under the given folders (relative to the
#   calling CMakeLists). Includes are written from the project root:
#   #include "acquisition/filters/CLowpassFilter2.h". Nothing is created while the
#   folders hold no source yet.
function(corvana_library name)
  cmake_parse_arguments(A "" "" "DIRS;LINKS;RESOURCES" ${ARGN})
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
endfunction()

# corvana_tests(NAME DIR dir LINKS target...)
#   One GoogleTest program from every *_test.cpp in DIR (relative to the calling
#   CMakeLists); skipped until the first library it links exists.
function(corvana_tests name)
  cmake_parse_arguments(A "" "DIR" "LINKS" ${ARGN})
  list(GET A_LINKS 0 first)
  if(NOT TARGET ${first})
    return()
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${A_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
  corvana_link(${name} PRIVATE ${A_LINKS})
  target_compile_definitions(${name} PRIVATE
    CORVANA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    CORVANA_ECG_DATA_DIR="${CORVANA_ECG_DATA}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endfunction()
