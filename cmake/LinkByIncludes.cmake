# Each program links the lowest libraries that have what it uses: read from
# its own #include lines, a folder of src/ names its layer's library and a
# test support header its small support library. The layers link downward
# themselves, so a program that includes only the index engine gets the
# index engine and what lies below it, nothing above.
#
# A header of the tests' own (a fixture beside the tests, a support header
# without a source file) is read in turn for what it includes.

set(RZ_LAYER_FOLDERS platform base tables console recovery run conversion discovery definitions driver)

# rz_libraries_for(OUT FILE...): the libraries the files' includes name.
function(rz_libraries_for out)
  set(libs)
  set(seen)
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue file)
    if(file IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${file})
    # A changed include list must reach the link: read again when it changes.
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" inc "${line}")
      if(inc MATCHES "^support/([A-Za-z0-9_]+)\\.h$")
        set(stem ${CMAKE_MATCH_1})
        if(stem STREQUAL "scripted_error_prompt")
          list(APPEND libs rz_test_doubles)
        elseif(EXISTS ${PROJECT_SOURCE_DIR}/tests/support/${stem}.cpp)
          list(APPEND libs rz_test_${stem})
        else()
          list(APPEND queue ${PROJECT_SOURCE_DIR}/tests/support/${stem}.h)
        endif()
      elseif(EXISTS ${PROJECT_SOURCE_DIR}/tests/${inc})
        list(APPEND queue ${PROJECT_SOURCE_DIR}/tests/${inc})
      elseif(inc MATCHES "^tables/(dbf|keyexpr|ntx)/")
        list(APPEND libs rz_${CMAKE_MATCH_1})
      elseif(inc MATCHES "^([a-z]+)/")
        if(CMAKE_MATCH_1 IN_LIST RZ_LAYER_FOLDERS)
          list(APPEND libs rz_${CMAKE_MATCH_1})
        endif()
      endif()
    endforeach()
  endwhile()
  if(libs)
    list(REMOVE_DUPLICATES libs)
  endif()
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

# rz_link_by_includes(TARGET SCOPE FILE...): links what the files include.
function(rz_link_by_includes target scope)
  rz_libraries_for(libs ${ARGN})
  list(REMOVE_ITEM libs ${target})
  target_link_libraries(${target} ${scope} ${libs})
endfunction()
