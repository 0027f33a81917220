# Tests of the modules as users install, read and call them (included by
# tests/CMakeLists.txt after the Octave tests).

# Octave tests of one module: each tests/octave/module_*.m is a function run
# once for every module of this build, given the module's name.
file(GLOB QARN_MODULE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/octave/module_*.m)
foreach(test_file ${QARN_MODULE_TESTS})
  get_filename_component(test_name ${test_file} NAME_WE)
  foreach(module ${QARN_VIEWERS})
    qarn_add_octave_test(octave.${test_name}.${module} "${test_name}('${module}')" octave 300)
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
foreach(module ${QARN_VIEWERS})
  list(APPEND module_files $<TARGET_FILE:${module}>)
endforeach()
# The modules link as MATLAB's mex links them (see qarn_add_mex).
add_custom_target(qarn_matlab_link)
foreach(module ${QARN_VIEWERS})
  add_dependencies(qarn_matlab_link ${module}_matlab_link)
endforeach()
add_test(NAME matlab_link
  COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target qarn_matlab_link --parallel 4)
set_tests_properties(matlab_link PROPERTIES LABELS api TIMEOUT 600)

add_test(NAME mex_api
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tools/check-mex-api
    ${CMAKE_CURRENT_SOURCE_DIR}/api/documented-mex-api.txt ${module_files})
set_tests_properties(mex_api PROPERTIES LABELS api)
