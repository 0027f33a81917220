# The host the MEX modules are built for: Octave (the default, where the
# tests run) or Matlab (cmake/QarnMatlab.cmake), named in any case. The rest
# of the build compares QARN_HOST with these two spellings.
set(QARN_HOST Octave CACHE STRING "Host the MEX modules are built for: Octave or Matlab")
set_property(CACHE QARN_HOST PROPERTY STRINGS Octave Matlab)
string(TOLOWER "${QARN_HOST}" host)
if(host STREQUAL "octave")
  set_property(CACHE QARN_HOST PROPERTY VALUE Octave)
elseif(host STREQUAL "matlab")
  set_property(CACHE QARN_HOST PROPERTY VALUE Matlab)
else()
  message(FATAL_ERROR "QARN_HOST is \"${QARN_HOST}\": the host is Octave or Matlab, in any case "
    "(-DQARN_HOST=Octave, the default, or -DQARN_HOST=Matlab).")
endif()
