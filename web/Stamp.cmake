# Writes the service worker: IN with the list of the site's other files and
# a hash of their bytes in place of @FILES@ and @HASH@.
#   cmake -DSITE=... -DIN=... -DOUT=... -P Stamp.cmake
file(GLOB files RELATIVE "${SITE}" "${SITE}/*")
list(REMOVE_ITEM files sw.js)
list(SORT files)
set(all "")
foreach(f IN LISTS files)
  file(SHA256 "${SITE}/${f}" h)
  string(APPEND all "${f} ${h}\n")
endforeach()
string(SHA256 HASH "${all}")
string(SUBSTRING "${HASH}" 0 16 HASH)
list(JOIN files " " FILES)
configure_file("${IN}" "${OUT}" @ONLY)
