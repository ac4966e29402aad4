# The moc step keeps its inputs in a depfile, so a Q_OBJECT header that a source glob picks
# up after a pull is not one of them and never gets its moc: the link fails on a missing
# vtable. When the target's source list differs from the last configure, drop the step's
# stamp so it runs again.
function(brv_autogen_follow_sources target)
  get_target_property(sources ${target} SOURCES)
  string(JOIN "\n" now ${sources})
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  set(before "")
  if(EXISTS ${list_file})
    file(READ ${list_file} before)
  endif()
  if(NOT before STREQUAL now)
    file(WRITE ${list_file} "${now}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()
