# SPDX-License-Identifier: GPL-3.0-or-later
# The fuzz build: every library carries libFuzzer's coverage counters and the
# address and undefined-behaviour checks, so that the fuzzers see and check
# the project's code, not only their own. Only the fuzz targets link
# libFuzzer's main (fuzz/CMakeLists.txt). Build it as Debug: Q_ASSERT stays
# on, and the optimisation comes from here.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "MORVADEL_FUZZ needs clang, e.g. -DCMAKE_CXX_COMPILER=clang++-14")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                    -fno-omit-frame-pointer -O2 -g)
add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
