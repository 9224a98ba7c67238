# Builds LEAFBOOK.HLP in the current folder from the help's text source, with the program's
# own pieces: the text is imported into a notebook, the help writer turns the notebook into a
# help project, and the help compiler compiles it. The build fails on any error or warning of
# the compiler, which are read from its log as the program reads them.
#
#   cmake -DLFB=path/to/lfb -DLFBHC=path/to/lfbhc -DSOURCE=help/LEAFBOOK.txt
#         -DID_LINE=#TOPIC "-DTITLE=LeafBooks Help" -P BuildHelp.cmake
foreach(var LFB LFBHC SOURCE ID_LINE TITLE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "BuildHelp.cmake needs -D${var}=...")
  endif()
endforeach()

set(notebook LEAFBOOK.LFB)
set(project LEAFBOOK.HPJ)
set(log LEAFBOOK.HPO)
set(help LEAFBOOK.HLP)

# Import adds to an existing notebook, so every build starts from none; a failed build leaves
# no help file behind to look current.
file(REMOVE ${notebook} LEAFBOOK.BAK LEAFBOOK.RTF ${project} ${log} ${help})

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}${err}")
  endif()
endfunction()

run("Importing ${SOURCE}" ${LFB} import ${notebook} ${SOURCE} --id ${ID_LINE})
run("Writing the help project" ${LFB} help ${notebook} --title ${TITLE})

execute_process(COMMAND ${LFBHC} ${project} RESULT_VARIABLE status OUTPUT_FILE ${log}
                ERROR_VARIABLE err)
file(STRINGS ${log} lines)
set(problems "")
foreach(line IN LISTS lines)
  if(line MATCHES "^(Error|Warning)")
    string(APPEND problems "${line}\n")
  endif()
endforeach()
if(NOT status EQUAL 0 OR problems OR NOT EXISTS ${help})
  file(REMOVE ${help})
  message(FATAL_ERROR "Compiling ${project} failed (${status}):\n${problems}${err}")
endif()
