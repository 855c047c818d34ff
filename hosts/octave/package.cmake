# cmake -P package.cmake with SOURCE (the repository), BINARY (the build), STAGE (an
# empty directory), VERSION and ARCHIVE: lays out the Octave package in Octave's own
# format and packs it. src/quorvane/ carries every source the oct-file compiles, the
# public headers copied under include/quorvane/ with the configured version.h.
set(top ${STAGE}/quorvane-${VERSION})
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${top}/src/quorvane/include/quorvane)
set(PROJECT_VERSION ${VERSION})
configure_file(${SOURCE}/hosts/octave/DESCRIPTION.in ${top}/DESCRIPTION @ONLY)
file(COPY ${SOURCE}/hosts/octave/INDEX ${SOURCE}/hosts/octave/inst DESTINATION ${top})
file(COPY_FILE ${SOURCE}/LICENSE ${top}/COPYING)
file(GLOB sources ${SOURCE}/hosts/octave/src/*)
file(COPY ${sources} DESTINATION ${top}/src)
foreach(layer engine blocks operations)
  file(COPY ${SOURCE}/${layer} DESTINATION ${top}/src/quorvane FILES_MATCHING PATTERN "*.cpp" PATTERN "*.h")
endforeach()
file(GLOB public ${BINARY}/include/quorvane/*.h)
foreach(h ${public})
  get_filename_component(name ${h} NAME)
  file(READ ${h} text)
  file(WRITE ${top}/src/quorvane/include/quorvane/${name} "${text}")
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar czf ${ARCHIVE} quorvane-${VERSION}
  WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not write ${ARCHIVE}")
endif()
