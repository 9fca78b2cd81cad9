# Run at every build (cmake -P): writes OUTPUT, a header with the version text that --version and
# the log show, "0.0.1 (commit 0123456789ab)" when SOURCE_DIR is a git checkout of its own
# (", modified" when tracked files differ from the commit), else VERSION alone.
cmake_minimum_required(VERSION 3.25)
set(text "${VERSION}")
find_program(GIT_EXECUTABLE git)
if(GIT_EXECUTABLE)
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" rev-parse --show-toplevel --short=12 HEAD
                  OUTPUT_VARIABLE out RESULT_VARIABLE rc ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(rc EQUAL 0)
    string(REPLACE "\n" ";" out "${out}")
    list(GET out 0 top)
    list(GET out 1 commit)
    # A source tree unpacked inside some other checkout is not that checkout's commit.
    file(REAL_PATH "${top}" top)
    file(REAL_PATH "${SOURCE_DIR}" source)
    if(top STREQUAL source)
      execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
                      OUTPUT_VARIABLE changes RESULT_VARIABLE rc ERROR_QUIET)
      if(rc EQUAL 0 AND NOT changes STREQUAL "")
        string(APPEND commit ", modified")
      endif()
      set(text "${VERSION} (commit ${commit})")
    endif()
  endif()
endif()
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT "#pragma once
// Made by cmake/GlitterpotVersion.cmake at every build.
#define GP_VERSION_TEXT \"@text@\"
" @ONLY)
