# The fuzz build (CORVANA_FUZZ=ON): this tree again, compiled with clang and instrumented for
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer, libraries and targets alike, so
# that coverage guides the search and a fault in the code under test stops the run. The main
# build drives it from tests/fuzz/CMakeLists.txt and builds only the fuzz targets in it.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "CORVANA_FUZZ needs clang++ as the C++ compiler (libFuzzer)")
endif()

# Fuzzing wants many runs a second and symbolised stacks, not a debugger: -O1 with line tables,
# as libFuzzer's own documentation builds its targets.
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -gline-tables-only")
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O1 -gline-tables-only")

# clang's precompiled headers carry the clone's folder, so every file built on one would miss the
# compiler cache in the next clone; this build is small enough to go without.
set(CMAKE_DISABLE_PRECOMPILE_HEADERS ON)

set(CORVANA_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_compile_options(${CORVANA_SANITIZERS} -fsanitize=fuzzer-no-link)
add_link_options(${CORVANA_SANITIZERS})

foreach(dir platform acquisition devices tests/fuzz)
  add_subdirectory(${dir})
endforeach()

# The stored-ECG target reads only the recording format: the toolkit's views and widgets, most of
# its compile, stay out of this build.
add_library(EcgRecording SHARED ecgtools/util/EcgRecord.cpp ecgtools/util/EcgGzip.cpp ecgtools/util/UtilLog.cpp)
target_include_directories(EcgRecording PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(EcgRecording PUBLIC Qt6::Core ZLIB::ZLIB)
