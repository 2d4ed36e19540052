# Run by cpack on the files it is about to package (CPACK_PRE_BUILD_SCRIPTS):
# strips each program and library as Debian strips what it packages (dh_strip),
# their symbols and the .comment and .note sections that say how they were
# made, which the programs never read.
file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(file ${files})
  if(IS_SYMLINK ${file})
    continue()
  endif()
  file(READ ${file} magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46")
    continue()
  endif()
  if(file MATCHES "\\.so$")
    set(what --strip-unneeded)
  else()
    set(what --strip-all)
  endif()
  execute_process(COMMAND ${CPACK_STRIP} ${what} --remove-section=.comment --remove-section=.note ${file}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
