# KESTU_CHECK_LINKS: every library is also linked as a shared object with
# -Wl,--no-undefined against the shared objects of exactly the libraries it
# declares (and its system packages), so a use it does not declare fails the
# link with the symbol's name. The shared objects reuse the library's own
# object files (position-independent in this build) and are built only by
# the kestu_link_check target, never by a plain build.

# The dependencies a library links, engine libraries by name.
function(kestu_declared_links out_var library)
  get_target_property(links ${library} LINK_LIBRARIES)
  set(names)
  if(NOT links)
    set(links)
  endif()
  foreach(item IN LISTS links)
    # Engine libraries are linked through $<LINK_LIBRARY:WHOLE_ARCHIVE,name>.
    string(REGEX REPLACE "^\\$<LINK_LIBRARY:[A-Z_]+,(.+)>$" "\\1" name "${item}")
    list(APPEND names ${name})
  endforeach()
  set(${out_var} ${names} PARENT_SCOPE)
endfunction()

# Runs at the end of the library's folder (kestu_library defers it there), so
# it sees every link the folder adds after kestu_library, and the folder's
# own imported packages. Checks the layers once more on those links.
function(kestu_finish_library_links library)
  kestu_declared_links(links ${library})
  kestu_check_layers(${library} ${links})
  kestu_record_library_links(${library} ${links})
  if(KESTU_SHARED_LIBRARIES)
    kestu_add_static_form(${library} "${links}")
  endif()
  if(NOT KESTU_CHECK_LINKS)
    return()
  endif()
  set(shared_links)
  foreach(link IN LISTS links)
    if(link MATCHES "^kestu_")
      list(APPEND shared_links ${link}_links)
    else()
      list(APPEND shared_links ${link})
    endif()
  endforeach()
  add_library(${library}_links SHARED EXCLUDE_FROM_ALL $<TARGET_OBJECTS:${library}>)
  set_target_properties(${library}_links PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/link-check LINKER_LANGUAGE CXX)
  target_link_libraries(${library}_links PRIVATE ${shared_links})
  target_link_options(${library}_links PRIVATE -Wl,--no-undefined)
  # The sanitizers' runtimes live in the programs; a shared object finds
  # their symbols in the runtime's own shared form.
  if(KESTU_SANITIZER_FLAGS AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_link_options(${library}_links PRIVATE -shared-libsan)
  endif()
  if(NOT TARGET kestu_link_check)
    add_custom_target(kestu_link_check)
  endif()
  add_dependencies(kestu_link_check ${library}_links)
endfunction()
