# Cross build for arm64 (Debian's crossbuild-essential-arm64 and the :arm64
# -dev packages); programs of the build, the tests among them, run under
# qemu-user with the :arm64 C library installed beside the machine's own.
# Not with -L /usr/aarch64-linux-gnu: qemu then shows that folder for "/",
# and a path found in any case, from the root down, is not found.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
