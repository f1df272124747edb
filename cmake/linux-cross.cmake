# Shared by the Linux cross toolchains: Debian's cross compiler for ${triple}
# and its libraries under /usr/${triple}. With ${qemu} set, the programs run
# under that qemu-user emulator.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${triple}-gcc)
set(CMAKE_CXX_COMPILER ${triple}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(qemu)
  find_program(FENWOLD_QEMU ${qemu} REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${FENWOLD_QEMU} -L /usr/${triple})
  # An emulated process that starts another program of its target has the
  # host start it, which cannot: the tests start the program through the
  # emulator.
  set(FENWOLD_LAUNCHER ${CMAKE_CROSSCOMPILING_EMULATOR})
endif()
