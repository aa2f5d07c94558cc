# The command line against arguments and scripts it cannot honour: each is refused with exit 2 and
# a line saying what was wrong, never run as something else.
# Usage: cmake -DTIPTOE=path/to/tiptoe -DHERE=tests/cli -DWORK=dir -P cli_test.cmake
file(MAKE_DIRECTORY ${WORK}/a_folder)
set(failures "")
# Each case: a name, the arguments, and a text the output must hold.
set(cases
  "frames below 1|--headless --frames -7|--frames wants a whole number from 1 to 10000000, not '-7'"
  "frames beyond the limit|--frames 3000000000|--frames wants a whole number from 1 to 10000000, not '3000000000'"
  "frames without a value|--headless --frames|--frames wants a whole number from 1 to 10000000"
  "a mistyped option|--screnshot 01_Start_Menu x.png|unknown option '--screnshot'"
  "an unknown option|--bogus|usage: tiptoe"
  "a size beyond an int|--screenshot 01_Start_Menu x.png --size 4294967297x10|not '4294967297x10'"
  "a flag twice|--headless --frames 5 --frames 6|--frames is given twice"
  "store without a file|sim ${HERE}/huge_frames.sim --store|--store wants a FILE"
  "a folder as the script|sim ${WORK}/a_folder|a_folder: is a folder, not a script"
  "an endless device as the script|sim /dev/zero|/dev/zero: the script is larger than 4 MB"
  "a count beyond what it runs|sim ${HERE}/huge_frames.sim|huge_frames.sim:2: expected 'frames N [DT]': N must be at most"
  "a NUL in a line|sim ${HERE}/nul.sim|nul.sim:2: a NUL byte in the line"
)
foreach(c ${cases})
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 name)
  list(GET parts 1 line)
  list(GET parts 2 want)
  separate_arguments(args UNIX_COMMAND "${line}")
  execute_process(COMMAND ${TIPTOE} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
  string(FIND "${out}${err}" "${want}" at)
  if(NOT rc EQUAL 2 OR at EQUAL -1)
    string(APPEND failures "\n  ${name}: exit ${rc}, output: ${out}${err}")
  endif()
endforeach()

# A failing expectation that quotes terminal codes from the script shows them escaped.
execute_process(COMMAND ${TIPTOE} sim ${HERE}/escape.sim RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
string(ASCII 27 esc)
string(FIND "${out}${err}" "${esc}" raw)
string(FIND "${out}" "expected '\\x1b[2J\\x1b]0;owned\\x07'" shown)
if(NOT rc EQUAL 1 OR NOT raw EQUAL -1 OR shown EQUAL -1)
  string(APPEND failures "\n  terminal codes: exit ${rc}, output: ${out}${err}")
endif()

if(failures)
  message(FATAL_ERROR "command line cases failed:${failures}")
endif()
