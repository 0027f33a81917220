# `cmake --build <build> --target dist` writes <build>/qarn-<version>.tar.gz,
# an Octave package of the modules this build makes: `pkg install` compiles
# them with mkoctfile from the same sources (package/src/Makefile).
get_property(QARN_DIST_MODULES GLOBAL PROPERTY QARN_MEX_MODULES)
set(QARN_DIST_NAME qarn-${PROJECT_VERSION})
set(QARN_DIST_FILES ${PROJECT_BINARY_DIR}/dist-files)

# Appends a target's sources, and those of the static libraries it links, to
# the lists named by sources_var and dirs_var, relative to the source tree.
function(qarn_dist_sources target sources_var dirs_var)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(target_sources ${target} SOURCES)
  file(RELATIVE_PATH rel_dir ${PROJECT_SOURCE_DIR} ${dir})
  set(sources ${${sources_var}})
  set(dirs ${${dirs_var}} ${rel_dir})
  foreach(source IN LISTS target_sources)
    if(NOT IS_ABSOLUTE ${source})
      set(source ${dir}/${source})
    endif()
    file(RELATIVE_PATH source ${PROJECT_SOURCE_DIR} ${source})
    list(APPEND sources ${source})
  endforeach()
  get_target_property(libraries ${target} LINK_LIBRARIES)
  foreach(library IN LISTS libraries)
    if(TARGET ${library})
      get_target_property(type ${library} TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        qarn_dist_sources(${library} sources dirs)
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES sources)
  list(REMOVE_DUPLICATES dirs)
  set(${sources_var} ${sources} PARENT_SCOPE)
  set(${dirs_var} ${dirs} PARENT_SCOPE)
endfunction()

# modules.mk: each module's sources and definitions, for package/src/Makefile.
set(all_sources)
set(all_dirs)
set(help_files)
list(JOIN QARN_DIST_MODULES " " modules)
set(modules_mk "MODULES = ${modules}\n")
foreach(module IN LISTS QARN_DIST_MODULES)
  set(sources)
  qarn_dist_sources(${module} sources all_dirs)
  list(APPEND all_sources ${sources})
  list(FILTER sources INCLUDE REGEX "\\.(cxx|cpp|cc|c)$")
  get_target_property(dir ${module} SOURCE_DIR)
  file(RELATIVE_PATH rel_dir ${PROJECT_SOURCE_DIR} ${dir})
  list(APPEND help_files ${rel_dir}/${module}.m)
  # The module's own definitions; those that name the autoinit header of this
  # build are made anew where the package is installed.
  get_target_property(definitions ${module} COMPILE_DEFINITIONS)
  if(NOT definitions)
    set(definitions)
  endif()
  list(FILTER definitions EXCLUDE REGEX "_AUTOINIT_INCLUDE=")
  list(TRANSFORM definitions PREPEND "-D")
  list(JOIN sources " " sources)
  list(JOIN definitions " " definitions)
  string(APPEND modules_mk "${module}_SOURCES = ${sources}\n${module}_DEFINES = ${definitions}\n")
endforeach()
list(REMOVE_DUPLICATES all_dirs)
set(includes ${all_dirs})
list(TRANSFORM includes PREPEND "-I")
list(JOIN includes " " includes)
list(JOIN help_files " " help_files_mk)
string(APPEND modules_mk "INCLUDES = ${includes}\nHELP_FILES = ${help_files_mk}\n")
file(WRITE ${QARN_DIST_FILES}/modules.mk "${modules_mk}")

# The package's copy of the sources: every source and header of those folders.
set(manifest ${all_sources} ${help_files})
foreach(dir IN LISTS all_dirs)
  file(GLOB headers RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${dir}/*.h)
  list(APPEND manifest ${headers})
endforeach()
list(REMOVE_DUPLICATES manifest)
file(WRITE ${QARN_DIST_FILES}/manifest.txt "${manifest}")

# The VTK components this build uses, for the flag probe that runs at install.
set(QARN_VTK_COMPONENTS ${VTK_LIBRARIES})
list(TRANSFORM QARN_VTK_COMPONENTS REPLACE "^VTK::" "")
list(JOIN QARN_VTK_COMPONENTS " " QARN_VTK_COMPONENTS)
configure_file(${PROJECT_SOURCE_DIR}/package/src/vtkflags/CMakeLists.txt.in
  ${QARN_DIST_FILES}/vtkflags/CMakeLists.txt @ONLY)

add_custom_target(dist
  COMMAND ${CMAKE_COMMAND}
    -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DFILES_DIR=${QARN_DIST_FILES}
    -DOUTPUT_DIR=${PROJECT_BINARY_DIR} -DNAME=${QARN_DIST_NAME}
    -DPROJECT_VERSION=${PROJECT_VERSION}
    -P ${PROJECT_SOURCE_DIR}/cmake/QarnMakeDist.cmake
  COMMENT "Octave package ${QARN_DIST_NAME}.tar.gz"
  VERBATIM)
