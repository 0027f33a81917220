# Tests of the modules as users install, read and call them (included by
# tests/CMakeLists.txt after the Octave tests).
get_property(QARN_MODULES GLOBAL PROPERTY QARN_MEX_MODULES)

# Octave tests of one module: each tests/octave/module_*.m is a function run
# once for every module of this build, given the module's name, in a fresh
# Octave in its own scratch folder; it passes when it returns.
file(GLOB QARN_MODULE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/octave/module_*.m)
foreach(test_file ${QARN_MODULE_TESTS})
  get_filename_component(test_name ${test_file} NAME_WE)
  foreach(module ${QARN_MODULES})
    set(work_dir ${CMAKE_CURRENT_BINARY_DIR}/octave-work/${test_name}.${module})
    file(MAKE_DIRECTORY ${work_dir})
    add_test(NAME octave.${test_name}.${module}
      COMMAND ${QARN_OCTAVE_CLI} --quiet --no-history --no-init-file
        --eval "addpath('${PROJECT_BINARY_DIR}', '${PROJECT_SOURCE_DIR}/demo', '${CMAKE_CURRENT_SOURCE_DIR}/octave'); ${test_name}('${module}');"
      WORKING_DIRECTORY ${work_dir})
    set_tests_properties(octave.${test_name}.${module} PROPERTIES
      LABELS octave TIMEOUT 300 RUN_SERIAL ON
      ENVIRONMENT "QARN_DRIVE=${CMAKE_CURRENT_SOURCE_DIR}/tools/drive-window;QARN_XCLOSE=$<TARGET_FILE:xclose>")
  endforeach()
endforeach()

# The package round trip (octave/test_package.m) installs the tarball of
# this build, which the dist target makes first.
add_test(NAME package.dist COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target dist)
set_tests_properties(package.dist PROPERTIES LABELS package FIXTURES_SETUP qarn_package)
set_tests_properties(octave.test_package PROPERTIES FIXTURES_REQUIRED qarn_package)
set_property(TEST octave.test_package APPEND PROPERTY LABELS package)
set_property(TEST octave.test_package APPEND PROPERTY
  ENVIRONMENT "QARN_PACKAGE=${PROJECT_BINARY_DIR}/qarn-${PROJECT_VERSION}.tar.gz")

# The modules keep to MATLAB's documented MEX API, so that the MATLAB build
# of the same sources links.
set(module_files)
foreach(module ${QARN_MODULES})
  list(APPEND module_files $<TARGET_FILE:${module}>)
endforeach()
add_test(NAME mex_api
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tools/check-mex-api
    ${CMAKE_CURRENT_SOURCE_DIR}/api/documented-mex-api.txt ${module_files})
set_tests_properties(mex_api PROPERTIES LABELS api)
