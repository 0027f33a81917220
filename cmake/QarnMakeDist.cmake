# Lays out the Octave package in OUTPUT_DIR/NAME and packs it as NAME.tar.gz
# (run by the dist target, see QarnDist.cmake). FOLDERS: the source folders
# of the modules, separated by commas.
set(stage ${OUTPUT_DIR}/${NAME})
file(REMOVE_RECURSE ${stage})

# The project's build of the modules, with pkg's configure step and Makefile.
set(build_files ${SOURCE_DIR}/CMakeLists.txt ${SOURCE_DIR}/viewers.txt
  ${SOURCE_DIR}/package/src/configure ${SOURCE_DIR}/package/src/Makefile)
file(COPY ${build_files} DESTINATION ${stage}/src)
file(GLOB cmake_files ${SOURCE_DIR}/cmake/*)
list(REMOVE_ITEM cmake_files ${SOURCE_DIR}/cmake/QarnDist.cmake ${SOURCE_DIR}/cmake/QarnMakeDist.cmake)
file(COPY ${cmake_files} DESTINATION ${stage}/src/cmake)
list(APPEND build_files ${cmake_files})
string(REPLACE "," ";" folders "${FOLDERS}")
foreach(folder IN LISTS folders)
  file(GLOB files ${SOURCE_DIR}/${folder}/CMakeLists.txt ${SOURCE_DIR}/${folder}/*.h
    ${SOURCE_DIR}/${folder}/*.cxx ${SOURCE_DIR}/${folder}/*.m)
  file(COPY ${files} DESTINATION ${stage}/src/${folder})
  list(APPEND build_files ${files})
endforeach()

# The date of the sources, not of the day the tarball is made, so that the
# same sources give the same DESCRIPTION: SOURCE_DATE_EPOCH when it is set
# (string(TIMESTAMP) reads it), else the last commit's when the sources are
# a git checkout of their own, else the newest file the package is made of.
set(text_files ${SOURCE_DIR}/package/DESCRIPTION.in ${SOURCE_DIR}/package/NEWS.in
  ${SOURCE_DIR}/LICENSE ${SOURCE_DIR}/README.md ${SOURCE_DIR}/demo/qarn_demo.m)
set(QARN_DIST_DATE "")
if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  string(TIMESTAMP QARN_DIST_DATE "%Y-%m-%d" UTC)
  set(date_source "SOURCE_DATE_EPOCH")
else()
  find_program(git git)
  if(git)
    execute_process(COMMAND ${git} -C ${SOURCE_DIR} rev-parse --show-toplevel
      OUTPUT_VARIABLE top RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    file(REAL_PATH ${SOURCE_DIR} source_dir)
    if(NOT failed AND top STREQUAL source_dir)
      execute_process(COMMAND ${git} -C ${SOURCE_DIR} log -1 --format=%cs
        OUTPUT_VARIABLE QARN_DIST_DATE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      set(date_source "the last commit")
    endif()
  endif()
  if(NOT QARN_DIST_DATE MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
    set(newest 0)
    foreach(file IN LISTS build_files text_files)
      file(TIMESTAMP ${file} time "%s" UTC)
      if(time GREATER newest)
        set(newest ${time})
        set(newest_file ${file})
      endif()
    endforeach()
    file(TIMESTAMP ${newest_file} QARN_DIST_DATE "%Y-%m-%d" UTC)
    set(date_source "the newest source file")
  endif()
endif()
message(STATUS "Package date ${QARN_DIST_DATE}, from ${date_source}")

# NEWS begins with the changes of this version.
file(STRINGS ${SOURCE_DIR}/package/NEWS.in news_heading REGEX "^Summary of " LIMIT_COUNT 1)
if(NOT news_heading MATCHES "^Summary of important user-visible changes for qarn ${PROJECT_VERSION}:$")
  message(FATAL_ERROR "package/NEWS.in begins with \"${news_heading}\", not with the changes "
    "of qarn ${PROJECT_VERSION}")
endif()
configure_file(${SOURCE_DIR}/package/DESCRIPTION.in ${stage}/DESCRIPTION @ONLY)
configure_file(${SOURCE_DIR}/package/NEWS.in ${stage}/NEWS @ONLY)
configure_file(${SOURCE_DIR}/LICENSE ${stage}/COPYING COPYONLY)
# The demo and the readers of scans that the README's loading recipes use.
file(GLOB demo_files ${SOURCE_DIR}/demo/*.m)
file(COPY ${demo_files} DESTINATION ${stage}/inst)

# The keys and errors, which the help texts point at.
file(COPY ${SOURCE_DIR}/docs/KEYS-AND-ERRORS.md DESTINATION ${stage}/doc)

execute_process(COMMAND ${CMAKE_COMMAND} -E tar czf ${NAME}.tar.gz ${NAME}
  WORKING_DIRECTORY ${OUTPUT_DIR} COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${stage})
message(STATUS "Wrote ${OUTPUT_DIR}/${NAME}.tar.gz")
