# Runs the desktop program headless on a fresh save and checks the launch in its trace.
# -DPROGRAM=... -DWORK=<scratch dir> -DASSETS=<asset dir>
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(args --headless --trace --frames 90 --data-dir "${WORK}/data")
if(EXISTS "${ASSETS}")
  list(APPEND args --assets "${ASSETS}")
endif()
execute_process(COMMAND "${PROGRAM}" ${args} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ink-parlour exited with ${rc}\n${err}")
endif()

# The lines must appear in this order (other lines may come between them).
set(expected
  "log main ink_parlour_app_init"
  "store SpineIndex=1"
  "store SpineResetData=1000"
  "store Ad_Gravity_Bottom=true"
  "store CurrentDay="
  "store Item30=false"
  "store FirstInstall=true"
  "store GameCoin=100"
  "store CategoryUnlock87=0"
  "scene SplashScreen"
  "scene MainScreen")

string(REPLACE "\n" ";" lines "${out}")
set(next 0)
list(LENGTH expected wanted)
foreach(line IN LISTS lines)
  if(next LESS wanted)
    list(GET expected ${next} want)
    string(FIND "${line}" "${want}" at)
    if(at EQUAL 0)
      math(EXPR next "${next} + 1")
    endif()
  endif()
endforeach()
if(next LESS wanted)
  list(GET expected ${next} want)
  message(FATAL_ERROR "trace line missing or out of order: '${want}'\n--- trace ---\n${out}")
endif()
file(REMOVE_RECURSE "${WORK}")
