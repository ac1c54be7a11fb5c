# One warning set for all our own targets.
function(zorvex_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual
                                           -Wformat=2 -Wimplicit-fallthrough)
  # GCC 12 at -O2 and up warns of overlapping copies inside std::string's own operator+ (GCC bug
  # 105329, a false positive in libstdc++'s inlined code): an optimised build would fail on it.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(ZORVEX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# The include root of one folder of the tree: <build>/include/<dir> holds a single link, <dir>, to the
# folder. A target that links a layer sees that layer's root and no other, so `#include "render/..."`
# fails to compile anywhere render is not linked.
function(zorvex_include_root target scope dir)
  set(root ${CMAKE_BINARY_DIR}/include/${dir})
  if(NOT IS_SYMLINK ${root}/${dir})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${root}/${dir} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# A layer library from every .cpp below its folder, with its own include root.
function(zorvex_layer name)
  cmake_parse_arguments(L "" "" "DEPS;PUBLIC_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${srcs})
  file(RELATIVE_PATH dir ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  zorvex_include_root(${name} PUBLIC ${dir})
  target_link_libraries(${name} PUBLIC ${L_PUBLIC_DEPS} PRIVATE ${L_DEPS})
  zorvex_warnings(${name})
endfunction()
