# Weighs the page's folder: prints each file's size and the total, writes
# them to OUT, and fails when the total is more than LIMIT bytes.
#   cmake -DSITE=... -DLIMIT=... -DOUT=... -P Weigh.cmake
file(GLOB files RELATIVE "${SITE}" "${SITE}/*")
list(SORT files)
set(total 0)
set(report "")
foreach(f IN LISTS files)
  file(SIZE "${SITE}/${f}" n)
  math(EXPR total "${total} + ${n}")
  string(APPEND report "  ${n}\t${f}\n")
endforeach()
string(APPEND report "  ${total}\tin all (at most ${LIMIT})\n")
message("The page's files, in bytes:\n${report}")
if(total GREATER LIMIT)
  message(FATAL_ERROR "The page weighs ${total} bytes, more than ${LIMIT}")
endif()
file(WRITE "${OUT}" "${report}")
