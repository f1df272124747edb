# Linux on s390x, a big-endian host, with Debian's g++-s390x-linux-gnu, run
# under qemu-user (Debian's qemu-user).
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(triple s390x-linux-gnu)
set(qemu qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
