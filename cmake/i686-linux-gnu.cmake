# Linux on i686, 32-bit (size_t and long of 32 bits), with Debian's
# g++-i686-linux-gnu. An x86-64 kernel runs its programs itself: no emulator,
# which would hide what the host does (qemu-user opens every file with large
# file support). The programs are linked statically, the tests as well, so
# that they need no i686 loader or libraries on the host.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(triple i686-linux-gnu)
set(qemu "")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
