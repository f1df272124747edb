# Run by CPack after it has made the Debian package. A static program holds
# the C library, the C++ library and the compiler's runtime it was linked
# with, so Debian's policy has the package name their source packages and
# versions in a Built-Using field. CPack writes no such field: this script
# asks the compiler which archives it links, asks dpkg which packages own them
# as this machine has them, and rebuilds the package with the field. A program
# that loads its libraries at run time names them in Depends instead, and its
# package is left as it is.
#
# From CPack: CPACK_PACKAGE_FILES, CPACK_PACKAGING_INSTALL_PREFIX,
# CPACK_DEBIAN_COMPRESSION_TYPE; from the build: CPACK_FENWOLD_PROGRAM (the
# program's path under the prefix), CPACK_FENWOLD_CXX, CPACK_FENWOLD_READELF.

function(run out)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE text ERROR_VARIABLE err RESULT_VARIABLE rc
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    list(JOIN ARGN " " cmd)
    message(FATAL_ERROR "built-using: ${cmd} failed (${rc}): ${err}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The source package and version of the package that owns the archive that
# the compiler links for the option, such as "glibc (= 2.36-9)".
function(source_of out option)
  run(path "${CPACK_FENWOLD_CXX}" ${option})
  if(NOT IS_ABSOLUTE "${path}")
    message(FATAL_ERROR "built-using: ${CPACK_FENWOLD_CXX} ${option} finds no archive")
  endif()
  # dpkg knows a file by the path its package gives it: the compiler's path
  # cleaned up, or the file the links lead to.
  cmake_path(NORMAL_PATH path)
  file(REAL_PATH "${path}" real)
  execute_process(COMMAND dpkg-query -S "${path}" OUTPUT_VARIABLE owner RESULT_VARIABLE rc ERROR_QUIET)
  if(NOT rc EQUAL 0)
    run(owner dpkg-query -S "${real}")
  endif()
  # "libc6-dev:amd64: /usr/lib/x86_64-linux-gnu/libc.a"
  string(REGEX MATCH "^[^ ,]+" pkg "${owner}")
  string(REGEX REPLACE ":$" "" pkg "${pkg}")
  run(src dpkg-query -W "-f=\${source:Package} (= \${source:Version})" "${pkg}")
  set(${out} "${src}" PARENT_SCOPE)
endfunction()

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  set(tree "${deb}.tree")
  file(REMOVE_RECURSE "${tree}")
  run(ignored dpkg-deb --raw-extract "${deb}" "${tree}")
  run(headers "${CPACK_FENWOLD_READELF}" --program-headers --wide
      "${tree}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_FENWOLD_PROGRAM}")
  if(headers MATCHES "[ \t]INTERP[ \t]")
    file(REMOVE_RECURSE "${tree}")
    continue()
  endif()
  set(sources)
  foreach(option -print-file-name=libc.a -print-file-name=libstdc++.a -print-libgcc-file-name
                 -print-file-name=libgcc_eh.a)
    source_of(src ${option})
    list(APPEND sources "${src}")
  endforeach()
  list(REMOVE_DUPLICATES sources)
  list(JOIN sources ", " sources)
  file(READ "${tree}/DEBIAN/control" control)
  string(STRIP "${control}" control)
  file(WRITE "${tree}/DEBIAN/control" "${control}\nBuilt-Using: ${sources}\n")
  # Under SOURCE_DATE_EPOCH dpkg-deb stamps the archive with it, as CPack does.
  run(ignored dpkg-deb --root-owner-group "-Z${CPACK_DEBIAN_COMPRESSION_TYPE}" --build "${tree}" "${deb}")
  file(REMOVE_RECURSE "${tree}")
  message(STATUS "Built-Using: ${sources}")
endforeach()
