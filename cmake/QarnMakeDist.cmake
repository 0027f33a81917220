# Lays out the Octave package in OUTPUT_DIR/NAME and packs it as NAME.tar.gz
# (run by the dist target, see QarnDist.cmake). FOLDERS: the source folders
# of the modules, separated by commas.
set(stage ${OUTPUT_DIR}/${NAME})
file(REMOVE_RECURSE ${stage})

string(TIMESTAMP QARN_DIST_DATE "%Y-%m-%d" UTC)
configure_file(${SOURCE_DIR}/package/DESCRIPTION.in ${stage}/DESCRIPTION @ONLY)
configure_file(${SOURCE_DIR}/LICENSE ${stage}/COPYING COPYONLY)
file(COPY ${SOURCE_DIR}/package/NEWS DESTINATION ${stage})
# The demo and the readers of scans that the README's loading recipes use.
file(GLOB demo_files ${SOURCE_DIR}/demo/*.m)
file(COPY ${demo_files} DESTINATION ${stage}/inst)

# The README's keys and errors, which the help texts point at: its sections
# from "### Keys" to the end of "### Errors".
file(STRINGS ${SOURCE_DIR}/README.md readme_lines)
set(doc "# qarn ${PROJECT_VERSION}: keys and errors\n\nFrom the project's README.\n\n")
set(section "")
foreach(line IN LISTS readme_lines)
  if(line MATCHES "^##")
    if(line MATCHES "^### (Keys|Errors)$")
      set(section ${CMAKE_MATCH_1})
    else()
      set(section "")
    endif()
  endif()
  if(section)
    string(APPEND doc "${line}\n")
  endif()
endforeach()
if(NOT doc MATCHES "### Keys" OR NOT doc MATCHES "### Errors")
  message(FATAL_ERROR "README.md has no \"### Keys\" and \"### Errors\" sections for the package")
endif()
file(WRITE ${stage}/doc/README.md "${doc}")

# The project's build of the modules, with pkg's configure step and Makefile.
file(COPY ${SOURCE_DIR}/CMakeLists.txt ${SOURCE_DIR}/viewers.txt
  ${SOURCE_DIR}/package/src/configure ${SOURCE_DIR}/package/src/Makefile
  DESTINATION ${stage}/src)
file(COPY ${SOURCE_DIR}/cmake DESTINATION ${stage}/src PATTERN "QarnDist.cmake" EXCLUDE
  PATTERN "QarnMakeDist.cmake" EXCLUDE)
string(REPLACE "," ";" folders "${FOLDERS}")
foreach(folder IN LISTS folders)
  file(GLOB files ${SOURCE_DIR}/${folder}/CMakeLists.txt ${SOURCE_DIR}/${folder}/*.h
    ${SOURCE_DIR}/${folder}/*.cxx ${SOURCE_DIR}/${folder}/*.m)
  file(COPY ${files} DESTINATION ${stage}/src/${folder})
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -E tar czf ${NAME}.tar.gz ${NAME}
  WORKING_DIRECTORY ${OUTPUT_DIR} COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${stage})
message(STATUS "Wrote ${OUTPUT_DIR}/${NAME}.tar.gz")
