# The MEX build for the host that QarnHost chose.
if(QARN_HOST STREQUAL "Matlab")
  include(QarnMatlab)
  return()
endif()

# MEX modules for GNU Octave: the host resolves the mx*/mex* symbols when it
# loads the module, so the module itself links only VTK.
find_program(QARN_MKOCTFILE mkoctfile REQUIRED)
execute_process(COMMAND ${QARN_MKOCTFILE} -p OCTINCLUDEDIR
  OUTPUT_VARIABLE QARN_OCTAVE_INCLUDE_DIR OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${QARN_MKOCTFILE} -p OCTLIBDIR
  OUTPUT_VARIABLE QARN_OCTAVE_LIB_DIR OUTPUT_STRIP_TRAILING_WHITESPACE)

# The MEX interface (mex.h and the mx* array functions) as a target.
add_library(qarn_mex_api INTERFACE)
target_include_directories(qarn_mex_api SYSTEM INTERFACE ${QARN_OCTAVE_INCLUDE_DIR})

# Octave's array library, for programs that make mxArrays without the host.
add_library(qarn_octave_runtime INTERFACE)
target_link_libraries(qarn_octave_runtime INTERFACE qarn_mex_api
  ${QARN_OCTAVE_LIB_DIR}/liboctinterp.so ${QARN_OCTAVE_LIB_DIR}/liboctave.so)
target_link_options(qarn_octave_runtime INTERFACE "-Wl,-rpath,${QARN_OCTAVE_LIB_DIR}")

# qarn_add_mex(<name> <sources>... LIBRARIES <libs>... [DEFINITIONS <defs>...])
# builds <name>.mex in the build folder's top level, where Octave finds all four.
# <name>_matlab_link, built by the test matlab_link only, is the same module
# linked as MATLAB's mex links on Linux: every symbol must resolve among the
# libraries named (-Wl,--no-undefined), Octave's standing in for MATLAB's
# mx and mex libraries.
function(qarn_add_mex name)
  cmake_parse_arguments(ARG "" "" "LIBRARIES;DEFINITIONS" ${ARGN})
  add_library(${name} MODULE ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE qarn_mex_api)
  add_library(${name}_matlab_link MODULE EXCLUDE_FROM_ALL ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name}_matlab_link PRIVATE qarn_octave_runtime)
  target_link_options(${name}_matlab_link PRIVATE -Wl,--no-undefined)
  set_target_properties(${name}_matlab_link PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/matlab-link)
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX ".mex"
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
  foreach(target ${name} ${name}_matlab_link)
    target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES})
    target_compile_definitions(${target} PRIVATE ${ARG_DEFINITIONS})
    # Octave never unloads VTK cleanly: once its atexit handlers are
    # registered the library must stay mapped, or the host crashes at exit.
    target_link_options(${target} PRIVATE -Wl,-z,nodelete)
    vtk_module_autoinit(TARGETS ${target} MODULES ${VTK_LIBRARIES})
  endforeach()
  # The help text: the host runs the .mex and `help` reads the .m beside it.
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/${name}.m ${PROJECT_BINARY_DIR}/${name}.m COPYONLY)
  set_property(GLOBAL APPEND PROPERTY QARN_MEX_MODULES ${name})
endfunction()
