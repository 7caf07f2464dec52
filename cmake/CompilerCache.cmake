# The compiler cache, set up so that a second clone of the same commit, built in another folder
# right after the first (as CI does), hits the entries the first one wrote:
# - paths under the source folder (the build folder sits inside it) are hashed relative to it;
# - the working folder is left out of the key, and debug information and __FILE__ name files
#   relative to the source folder, so no object pins the clone it was built in;
# - a miss reads the compiler's own dependency list instead of running the preprocessor again;
# - precompiled headers are cacheable (the header lists hold no time macros), and a file's hash
#   is kept by its inode, so a large precompiled header is read once, not once per file;
# - the cache holds a few builds of both compilers, main and fuzz build alike.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(corvana_cache_launcher env
    CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
    CCACHE_NOHASHDIR=true
    CCACHE_DEPEND=true
    CCACHE_INODECACHE=true
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    CCACHE_MAXSIZE=20G
    ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${corvana_cache_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${corvana_cache_launcher})
endif()
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
