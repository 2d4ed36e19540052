# Writes build_version.cpp with the commit the sources are at, at every build;
# the file is touched only when what it says changed, so nothing rebuilds
# for nothing.
#   cmake -DSOURCE_DIR= -DTEMPLATE= -DOUTPUT= -DPROJECT_NAME= -DPROJECT_VERSION= -P write_build_version.cmake
set(BUILD_COMMIT "")
find_program(GIT git)
if(GIT)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
                  OUTPUT_VARIABLE BUILD_COMMIT OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(failed)
    set(BUILD_COMMIT "")
  endif()
endif()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
