# CORVANA_SANITIZE: every target of the main build instrumented with the sanitizers -fsanitize names,
# in a build folder of its own:
#   cmake -S . -B build-asan -G Ninja -DCORVANA_SANITIZE=address,undefined
# A finding stops the program that made it, so its test fails. The fuzz build carries its own.
set(CORVANA_SANITIZE "" CACHE STRING "Sanitizers for every target, as -fsanitize takes them (address,undefined)")
if(NOT CORVANA_SANITIZE)
  return()
endif()

add_compile_options(-fsanitize=${CORVANA_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_link_options(-fsanitize=${CORVANA_SANITIZE})

# The leak checker reads its exceptions from a function of the program itself, so every program
# (tests, the tools and the Corvana program their tests start) carries them.
add_library(CorvanaLeakExceptions OBJECT ${CMAKE_CURRENT_LIST_DIR}/LeakExceptions.cpp)
set_target_properties(CorvanaLeakExceptions PROPERTIES AUTOMOC OFF)
link_libraries("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:CorvanaLeakExceptions>")
