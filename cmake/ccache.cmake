# zorvane_use_ccache(ROOT): compile through ccache when it is installed. Clones of the checkout at
# ROOT share one cache when the build lies inside the checkout: ccache hands the compiler the
# checkout's paths relative to the object's build folder and leaves that folder out of the hash.
# __FILE__ then starts with as many "../" as the folder lies deep; the compilers take the longest
# map that matches, so fatal messages still read "src/...".
macro(zorvane_use_ccache root)
  find_program(CCACHE_PROGRAM ccache)
  set(zorvane_ccache_root "${root}")
  cmake_path(IS_PREFIX zorvane_ccache_root "${CMAKE_BINARY_DIR}" NORMALIZE zorvane_build_inside_checkout)
  if(CCACHE_PROGRAM AND zorvane_build_inside_checkout)
    set(zorvane_ccache_launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${root} CCACHE_NOHASHDIR=1 ${CCACHE_PROGRAM})
    set(CMAKE_C_COMPILER_LAUNCHER ${zorvane_ccache_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${zorvane_ccache_launcher})
    foreach(depth RANGE 1 10)
      string(REPEAT "../" ${depth} up)
      add_compile_options(-fmacro-prefix-map=${up}=)
    endforeach()
  elseif(CCACHE_PROGRAM)
    set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  endif()
endmacro()
