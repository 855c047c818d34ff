# Build steps of the Scilab toolbox, run with cmake -P:
#   -DSTEP=mirror -DSRC=<scilab/> -DDST=<build/scilab>
#       copies the toolbox sources into the build tree; a file removed from the sources
#       is removed from the build tree too, while what the build made there (the module,
#       the compiled macros, the help jar) stays.
#   -DSTEP=macros -DSCILAB=<scilab-cli> -DDIR=<build/scilab/macros>
#       compiles every macro of DIR into the library quorvanelib (genlib).
#   -DSTEP=help -DSCILAB=<scilab> [-DXVFB=<xvfb-run>] -DDIR=<build/scilab>
#       builds the help pages of DIR/help/en_US into DIR/jar/scilab_en_US_help.jar.
cmake_minimum_required(VERSION 3.25)

# Scilab crashes at start-up without HOME.
if("$ENV{HOME}" STREQUAL "")
  set(ENV{HOME} /tmp)
endif()

function(run_scilab what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
    INPUT_FILE /dev/null TIMEOUT 300)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
endfunction()

if(STEP STREQUAL "mirror")
  set(manifest ${DST}/.sources)
  file(GLOB_RECURSE files RELATIVE ${SRC} LIST_DIRECTORIES false ${SRC}/*)
  if(EXISTS ${manifest})
    file(STRINGS ${manifest} before)
    foreach(f IN LISTS before)
      if(NOT f IN_LIST files)
        file(REMOVE ${DST}/${f})
      endif()
    endforeach()
  endif()
  foreach(f IN LISTS files)
    # Copied only when changed, so that the steps depending on these files do not rerun.
    get_filename_component(dir ${DST}/${f} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(COPY_FILE ${SRC}/${f} ${DST}/${f} ONLY_IF_DIFFERENT)
  endforeach()
  list(JOIN files "\n" text)
  file(WRITE ${manifest} "${text}\n")
elseif(STEP STREQUAL "macros")
  # Compiled afresh, so that a macro removed from the sources leaves nothing behind.
  file(GLOB old ${DIR}/*.bin)
  file(REMOVE ${old} ${DIR}/lib ${DIR}/names)
  run_scilab("genlib" ${SCILAB} -nwni -nb -quit
    -e "genlib('quorvanelib', '${DIR}', %t, %f)")
  if(NOT EXISTS ${DIR}/lib)
    message(FATAL_ERROR "genlib wrote no library in ${DIR}")
  endif()
elseif(STEP STREQUAL "help")
  # The help tools need the full Scilab with its Java side, and a display.
  file(REMOVE_RECURSE ${DIR}/jar)
  set(display)
  if(XVFB)
    set(display ${XVFB} -a)
  endif()
  run_scilab("The help build" ${display} ${SCILAB} -nw -nb -quit
    -e "tbx_build_help('quorvane', '${DIR}/help/en_US')")
  if(NOT EXISTS ${DIR}/jar/scilab_en_US_help.jar)
    message(FATAL_ERROR "The help build wrote no jar in ${DIR}/jar")
  endif()
  # Its work files, which the jar holds in another form.
  file(REMOVE_RECURSE ${DIR}/help/en_US/scilab_en_US_help)
  file(REMOVE ${DIR}/help/en_US/master_help.xml)
else()
  message(FATAL_ERROR "toolbox.cmake: unknown STEP '${STEP}'")
endif()
