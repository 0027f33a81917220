# Lays out the Octave package in OUTPUT_DIR/NAME and packs it as NAME.tar.gz
# (run by the dist target, see QarnDist.cmake).
set(stage ${OUTPUT_DIR}/${NAME})
file(REMOVE_RECURSE ${stage})

string(TIMESTAMP QARN_DIST_DATE "%Y-%m-%d" UTC)
configure_file(${SOURCE_DIR}/package/DESCRIPTION.in ${stage}/DESCRIPTION @ONLY)
configure_file(${SOURCE_DIR}/LICENSE ${stage}/COPYING COPYONLY)
file(COPY ${SOURCE_DIR}/demo/qarn_demo.m DESTINATION ${stage}/inst)

file(READ ${FILES_DIR}/manifest.txt manifest)
foreach(file IN LISTS manifest)
  get_filename_component(dir ${file} DIRECTORY)
  file(COPY ${SOURCE_DIR}/${file} DESTINATION ${stage}/src/${dir})
endforeach()
file(COPY ${SOURCE_DIR}/package/src/Makefile ${FILES_DIR}/modules.mk ${FILES_DIR}/vtkflags
  DESTINATION ${stage}/src)

execute_process(COMMAND ${CMAKE_COMMAND} -E tar czf ${NAME}.tar.gz ${NAME}
  WORKING_DIRECTORY ${OUTPUT_DIR} COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${stage})
message(STATUS "Wrote ${OUTPUT_DIR}/${NAME}.tar.gz")
