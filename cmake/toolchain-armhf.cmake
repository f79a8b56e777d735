# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds for Debian's armhf (ARMv7 with a hardware FPU): a Raspberry Pi 2
# or later on a 32-bit system. A Pi Zero or Pi 1 (ARMv6) cannot run it.
# cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-armhf.cmake
set(ft757_cross_triplet arm-linux-gnueabihf)
set(ft757_cross_processor armv7l)
set(ft757_cross_qemu qemu-arm)
# g++ notes, at every function that passes certain types by value, that GCC
# 7.1 changed how ARM passes them: news only for code that links objects of
# a compiler older than that, which nothing here does.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
