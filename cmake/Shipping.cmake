# The programs users get: rirezodo (RIREZODO.EXE on Windows) and the two
# tools beside it.
#  - On Windows the program file is named RIREZODO.EXE, as the installations
#    and their batch files call it, and carries a version resource.
#  - Release builds are stripped. The link as it came out of the linker is
#    kept beside the stripped file in unstripped/, for a debugger and for the
#    test that looks into the shipped programs' symbols.
set(RZ_SHIPPED_PROGRAMS rirezodo mksample ntxcheck)

if(WIN32)
  set_target_properties(rirezodo PROPERTIES OUTPUT_NAME RIREZODO SUFFIX ".EXE")
  set(RZ_PRODUCT_NAME "RIREZODO")
  set(RZ_FILE_DESCRIPTION "Prepares the data of Ortex invoicing installations for the NAV invoice-data rules")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/rirezodo.rc.in ${CMAKE_BINARY_DIR}/rirezodo.rc @ONLY)
  enable_language(RC)
  target_sources(rirezodo PRIVATE ${CMAKE_BINARY_DIR}/rirezodo.rc)
endif()

if(CMAKE_BUILD_TYPE STREQUAL "Release")
  foreach(program ${RZ_SHIPPED_PROGRAMS})
    add_custom_command(TARGET ${program} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:${program}>/unstripped
      COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}>
              $<TARGET_FILE_DIR:${program}>/unstripped/$<TARGET_FILE_NAME:${program}>
      COMMAND ${CMAKE_STRIP} --strip-all $<TARGET_FILE:${program}>
      VERBATIM)
  endforeach()
endif()
