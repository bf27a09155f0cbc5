# Writes the DIB target's seeds: every picture resource once for each display format, behind the
# first byte that asks the target to read it as a packed DIB for that format.
#   cmake -DRESOURCES=<dir of .dib files> -DOUT=<seed dir> -P dib_seeds.cmake
file(GLOB dibs "${RESOURCES}/*.dib")
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
# 1, 3 and 5: a packed DIB decoded for the 4-bit, 8-bit and 32-bit display.
foreach(selector 1 3 5)
  string(ASCII ${selector} byte)
  file(WRITE "${OUT}/.prefix" "${byte}")
  foreach(dib ${dibs})
    get_filename_component(name "${dib}" NAME_WE)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E cat "${OUT}/.prefix" "${dib}"
                    OUTPUT_FILE "${OUT}/${name}-${selector}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "cannot write the seed of ${dib}")
    endif()
  endforeach()
endforeach()
file(REMOVE "${OUT}/.prefix")
