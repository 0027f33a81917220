# `cmake --build <build> --target dist` writes <build>/qarn-<version>.tar.gz,
# the Octave package. It carries this project's CMake build of the modules
# (CMakeLists.txt, viewers.txt, cmake/ and the viewers' folders): `pkg
# install` runs src/configure, which configures that build, and make, which
# builds it where the package is installed.
string(REPLACE ";" "," folders "vtkext;shared;host;${QARN_VIEWER_FOLDERS}")
add_custom_target(dist
  COMMAND ${CMAKE_COMMAND}
    -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUTPUT_DIR=${PROJECT_BINARY_DIR}
    -DNAME=qarn-${PROJECT_VERSION} -DPROJECT_VERSION=${PROJECT_VERSION}
    -DPROJECT_DESCRIPTION=${PROJECT_DESCRIPTION}
    -DFOLDERS=${folders}
    -P ${PROJECT_SOURCE_DIR}/cmake/QarnMakeDist.cmake
  COMMENT "Octave package qarn-${PROJECT_VERSION}.tar.gz"
  VERBATIM)
