# Run by CPack on its staging folder before it packs: every folder gets the
# modes rwxr-xr-x whatever the umask of the build, so that packages made by
# anyone hold the same bytes and the folders the system expects.
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
set(dirs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
foreach(e IN LISTS entries)
  if(IS_DIRECTORY "${e}" AND NOT IS_SYMLINK "${e}")
    list(APPEND dirs "${e}")
  endif()
endforeach()
file(CHMOD ${dirs} DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
