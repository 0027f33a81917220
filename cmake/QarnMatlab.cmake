# MEX modules for MATLAB (cmake -DQARN_HOST=Matlab):
# the same sources, built by CMake's FindMatlab, which links MATLAB's libmex
# and libmx and gives each module the extension of the platform (.mexa64 on
# Linux). The tests run in Octave, so this build has none.
if(QARN_BUILD_TESTS)
  message(FATAL_ERROR "The tests run in Octave: configure the MATLAB build with -DQARN_BUILD_TESTS=OFF.")
endif()
# FindMatlab looks in Matlab_ROOT_DIR, or else where the matlab on the PATH
# lives; when that fails, say which folder was tried.
set(root "${Matlab_ROOT_DIR}")
find_package(Matlab COMPONENTS MX_LIBRARY)
if(NOT Matlab_FOUND)
  if(root STREQUAL "")
    set(tried "Matlab_ROOT_DIR is not set, and no MATLAB was found from the PATH")
  elseif(NOT IS_DIRECTORY "${root}")
    set(tried "Matlab_ROOT_DIR is ${root}, which does not exist")
  else()
    set(tried "Matlab_ROOT_DIR is ${root}, which exists but holds no MATLAB with its mex.h and mx library")
  endif()
  message(FATAL_ERROR "MATLAB not found: ${tried}. Set Matlab_ROOT_DIR to the folder "
    "that matlabroot gives in MATLAB (-DMatlab_ROOT_DIR=/usr/local/MATLAB/R2023b).")
endif()

# The MEX interface: MATLAB's mex.h.
add_library(qarn_mex_api INTERFACE)
target_include_directories(qarn_mex_api SYSTEM INTERFACE ${Matlab_INCLUDE_DIRS})

# Programs outside the host (bench/) make their mxArrays with MATLAB's own
# array library.
add_library(qarn_octave_runtime INTERFACE)
target_link_libraries(qarn_octave_runtime INTERFACE qarn_mex_api
  ${Matlab_MX_LIBRARY} ${Matlab_MEX_LIBRARY})

# qarn_add_mex(<name> <sources>... LIBRARIES <libs>... [DEFINITIONS <defs>...])
# builds <name>.<mexext> in the build folder's top level, with its help file
# <name>.m copied beside it.
function(qarn_add_mex name)
  cmake_parse_arguments(ARG "" "" "LIBRARIES;DEFINITIONS" ${ARGN})
  # matlab_add_mex lists the help file among the sources, where a .m would
  # be compiled as Objective-C.
  set_source_files_properties(${name}.m PROPERTIES HEADER_FILE_ONLY TRUE)
  matlab_add_mex(NAME ${name} MODULE SRC ${ARG_UNPARSED_ARGUMENTS}
    LINK_TO ${ARG_LIBRARIES}
    DOCUMENTATION ${CMAKE_CURRENT_SOURCE_DIR}/${name}.m)
  target_compile_definitions(${name} PRIVATE ${ARG_DEFINITIONS})
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
  # As in Octave, VTK's atexit handlers need the library to stay mapped
  # after `clear mex`.
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    target_link_options(${name} PRIVATE -Wl,-z,nodelete)
  endif()
  vtk_module_autoinit(TARGETS ${name} MODULES ${VTK_LIBRARIES})
  set_property(GLOBAL APPEND PROPERTY QARN_MEX_MODULES ${name})
endfunction()
