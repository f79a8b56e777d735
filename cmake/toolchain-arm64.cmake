# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds for Debian's arm64: a Raspberry Pi 3 or later on a 64-bit
# system. cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-arm64.cmake
set(ft757_cross_triplet aarch64-linux-gnu)
set(ft757_cross_processor aarch64)
set(ft757_cross_qemu qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
