# Linux on aarch64, 64-bit ARM where char is unsigned, with Debian's
# g++-aarch64-linux-gnu, run under qemu-user (Debian's qemu-user).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(triple aarch64-linux-gnu)
set(qemu qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
