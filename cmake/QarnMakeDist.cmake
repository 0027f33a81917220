# Lays out the Octave package in OUTPUT_DIR/NAME and packs it as NAME.tar.gz
# (run by the dist target, see QarnDist.cmake). FOLDERS: the source folders
# of the modules, separated by commas.
set(stage ${OUTPUT_DIR}/${NAME})
file(REMOVE_RECURSE ${stage})

string(TIMESTAMP QARN_DIST_DATE "%Y-%m-%d" UTC)
configure_file(${SOURCE_DIR}/package/DESCRIPTION.in ${stage}/DESCRIPTION @ONLY)
configure_file(${SOURCE_DIR}/LICENSE ${stage}/COPYING COPYONLY)
file(COPY ${SOURCE_DIR}/package/NEWS DESTINATION ${stage})
file(COPY ${SOURCE_DIR}/demo/qarn_demo.m DESTINATION ${stage}/inst)

# The keys and errors, which the help texts point at.
file(COPY ${SOURCE_DIR}/docs/KEYS-AND-ERRORS.md DESTINATION ${stage}/doc)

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
