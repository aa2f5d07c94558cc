# The food paid for outlives the game: one run buys it, a second run on the same store finds it.
# Usage: cmake -DTIPTOE=path/to/tiptoe -DHERE=tests/pet/relaunch -DWORK=dir -P relaunch.cmake
file(MAKE_DIRECTORY ${WORK})
set(store ${WORK}/progress)
file(REMOVE ${store} ${store}.bak)
foreach(run buy kept)
  execute_process(COMMAND ${TIPTOE} sim ${HERE}/${run}.sim --store ${store}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${run}.sim failed (exit ${rc}):\n${out}${err}")
  endif()
endforeach()
