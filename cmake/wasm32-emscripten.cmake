# WebAssembly (wasm32) with Debian's emscripten, run under Node: the program
# as a console program for Node, and the page (web/).
#
# This is the one place that knows what this emscripten needs of the
# machine's Node. em++ runs its JavaScript passes, when it links, under Node,
# and they need acorn, which Debian keeps in its own Node modules folder: a
# Node that is not Debian's looks there only when NODE_PATH says so. The
# program embeds its WebAssembly and reads its folder through Node's own file
# layer, so Node runs it with no flag: `node fenwold.js`.
find_program(FENWOLD_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${FENWOLD_NODE})
# A program of the tests that starts the program starts it through Node too.
set(FENWOLD_LAUNCHER ${FENWOLD_NODE})
find_path(FENWOLD_NODE_MODULES acorn/package.json PATHS /usr/share/nodejs /usr/lib/nodejs
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(FENWOLD_NODE_MODULES)
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${FENWOLD_NODE_MODULES})
endif()

include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
