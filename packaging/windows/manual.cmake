# Renders the man page as the plain text that the Windows archive carries as
# its reference: ASCII only, no overstrikes for bold or underline, CR LF at
# every line end. Run by the build:
#   cmake -DGROFF=groff -DPAGE=man/fenwold.1 -DOUT=MANUAL.txt -P manual.cmake
# A warning from groff fails the build: the page must render cleanly.
execute_process(COMMAND "${GROFF}" -man -Tascii -ww -P-c -P-b -P-u "${PAGE}"
  OUTPUT_VARIABLE text ERROR_VARIABLE warnings RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff could not render ${PAGE} cleanly (status ${rc}):\n${warnings}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}" "${text}")
