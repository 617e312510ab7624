# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack on its staging folder before it packs: compresses every
# manual page that is not compressed yet, the same bytes at every build.
file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(page IN LISTS files)
  if(page MATCHES "/man/man[^/]*/[^/]+$" AND NOT page MATCHES "\\.gz$" AND NOT IS_SYMLINK "${page}")
    execute_process(COMMAND gzip -9 -n -f "${page}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "Cannot compress ${page}")
    endif()
  endif()
endforeach()
