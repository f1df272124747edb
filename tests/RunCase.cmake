# One run of the built program against its expected results: copies INPUT as
# input.txt into the fresh folder WORK, runs PROGRAM there (behind LAUNCHER,
# the emulator's words joined by "|", on a cross target) and compares its
# standard output with the file OUT and its standard error with the file ERR
# (none: nothing), byte for byte; the exit status must be 255. The expected
# output itself must be nothing, the layout table TABLE, or TABLE followed by
# the leaf paths PATHS: the program prints nothing else.
#   cmake -DPROGRAM=... -DLAUNCHER=... -DINPUT=... -DOUT=... [-DERR=...]
#         -DTABLE=... -DPATHS=... -DWORK=... -P RunCase.cmake

# The bytes of a file as text that shows every byte: printable ASCII as it
# is, the rest as \r, \n or \xNN.
function(shown path var)
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" n)
  set(s "")
  set(i 0)
  while(i LESS n)
    string(SUBSTRING "${hex}" ${i} 2 h)
    math(EXPR c "0x${h}")
    if(c EQUAL 10)
      string(APPEND s "\\n\n    ")
    elseif(c EQUAL 13)
      string(APPEND s "\\r")
    elseif(c GREATER_EQUAL 32 AND c LESS 127 AND NOT c EQUAL 92)
      string(ASCII ${c} ch)
      string(APPEND s "${ch}")
    else()
      string(APPEND s "\\x${h}")
    endif()
    math(EXPR i "${i} + 2")
  endwhile()
  set(${var} "${s}" PARENT_SCOPE)
endfunction()

function(bytes path var)
  if(EXISTS "${path}")
    file(READ "${path}" hex HEX)
  else()
    set(hex "")
  endif()
  set(${var} "${hex}" PARENT_SCOPE)
endfunction()

set(failed 0)

function(expect what want got)
  bytes("${want}" w)
  bytes("${got}" g)
  if(NOT w STREQUAL g)
    set(wantText "")
    if(EXISTS "${want}")
      shown("${want}" wantText)
    endif()
    shown("${got}" gotText)
    if(want STREQUAL "")
      set(want "nothing")
    endif()
    message("${what} differs from ${want}\n  expected:\n    ${wantText}\n  actual:\n    ${gotText}")
    set(failed 1 PARENT_SCOPE)
  endif()
endfunction()

bytes("${OUT}" out)
bytes("${TABLE}" table)
bytes("${PATHS}" paths)
if(NOT (out STREQUAL "" OR out STREQUAL table OR out STREQUAL "${table}${paths}"))
  message(FATAL_ERROR "${OUT} is neither empty, nor the layout table ${TABLE}, nor it and the leaf paths ${PATHS}")
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/run")
file(COPY_FILE "${INPUT}" "${WORK}/run/input.txt")
string(REPLACE "|" ";" launcher "${LAUNCHER}")
execute_process(
  COMMAND ${launcher} "${PROGRAM}"
  WORKING_DIRECTORY "${WORK}/run"
  OUTPUT_FILE "${WORK}/stdout"
  ERROR_FILE "${WORK}/stderr"
  RESULT_VARIABLE status)

expect("standard output" "${OUT}" "${WORK}/stdout")
expect("standard error" "${ERR}" "${WORK}/stderr")
if(NOT status STREQUAL "255")
  message("exit status ${status}, not 255")
  set(failed 1)
endif()
if(failed)
  message(FATAL_ERROR "the run on ${INPUT} left other results than expected")
endif()
