# SPDX-License-Identifier: GPL-3.0-or-later
# What the toolchain files for Debian's other architectures share: Debian's
# cross compiler for the triplet (crossbuild-essential-ARCH) and the
# libraries of that architecture installed beside this machine's own by
# multiarch (libncurses-dev:ARCH ...), whose headers and libraries sit under
# /usr/include and /usr/lib/TRIPLET: no sysroot. The toolchain file sets
# ft757_cross_triplet, ft757_cross_processor and ft757_cross_qemu first.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${ft757_cross_processor})
set(CMAKE_C_COMPILER ${ft757_cross_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${ft757_cross_triplet}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${ft757_cross_triplet})

# The tests run the built programs through qemu's user mode. Without -L:
# qemu then loads the multiarch loader the programs name (/lib/ld-linux-...,
# from libc6:ARCH) with the multiarch libraries. -L /usr/TRIPLET would mix
# the cross compiler's own loader with the multiarch C library, and every
# program that starts a thread hangs or crashes. Give
# -DCMAKE_CROSSCOMPILING_EMULATOR= another one, or an empty one to build
# without running anything.
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ft757_cross_qemu})
endif()
