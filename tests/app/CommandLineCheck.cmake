# Runs the program with command lines and inputs it must refuse, and checks each exit code and
# the message that says what to do. Called with -DWALLFALL=<exe> -DDATA=<data dir> -DWORK=<scratch dir>.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(common --data-dir ${DATA} --user-dir ${WORK}/user)
set(failures "")

# expect(<exit code> <fragment of the output> <argument>...)
function(expect code fragment)
  execute_process(COMMAND ${WALLFALL} ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc
                  TIMEOUT 60)
  string(FIND "${out}${err}" "${fragment}" at)
  if(NOT rc STREQUAL "${code}" OR at EQUAL -1)
    set(failures "${failures}\n${ARGN}: exit ${rc} (wanted ${code}), wanted '${fragment}' in:\n${out}${err}" PARENT_SCOPE)
  endif()
endfunction()

expect(2 "--frames wants a whole number of frames from 0" --headless --frames -1 ${common})
expect(2 "--frames wants a whole number of frames from 0 to 2147483647, not 'abc'" --headless --frames abc ${common})
expect(2 "--stages wants a whole number of stages" --headless --autoplay --stages abc ${common})
expect(2 "--seed wants a whole number" --headless --seed x ${common})
expect(2 "--screen wants WxH" --headless --screen 0x0 ${common})
expect(2 "--screen wants WxH" --headless --screen -100x-100 ${common})
expect(2 "--safe-area wants X,Y,W,H" --headless --safe-area nan,0,750,1334 ${common})
expect(2 "--record: the folder '${WORK}/missing/deeper' does not exist"
       --headless --frames 1 --record ${WORK}/missing/deeper/session.txt ${common})
expect(2 "--screenshot: the folder '${WORK}/missing' does not exist" --frames 1 --screenshot ${WORK}/missing/x.png ${common})
expect(2 "leave out --headless" --headless --screenshot ${WORK}/x.png ${common})
if(EXISTS ${WORK}/missing OR EXISTS ${WORK}/x.png)
  set(failures "${failures}\na refused run wrote files")
endif()

# Stage files that do not load: a headless run says why and fails.
file(COPY ${DATA}/ DESTINATION ${WORK}/data)
file(WRITE ${WORK}/data/Resources/levelinfo.json "[{\"wave_no\":0,\"ltWallHeight\":280.0}]")
expect(1 "run: stopped before the first frame, the stage files cannot be played as loaded" --headless --frames 5 --data-dir ${WORK}/data --user-dir ${WORK}/user)
expect(1 "ItemData.json has 3 stages and levelinfo.json has 1" --headless --frames 5 --data-dir ${WORK}/data --user-dir ${WORK}/user)
file(WRITE ${WORK}/data/Resources/levelinfo.json "[")
expect(1 "levelinfo.json): not valid JSON" --headless --frames 5 --data-dir ${WORK}/data --user-dir ${WORK}/user)

# An input script naming a handler nothing has: the run goes on to its end and fails.
file(WRITE ${WORK}/unknown.txt "2 ui BtnNoSuchButton\n4 text noSuchField 3\n")
expect(1 "input script line 1: unknown UI handler 'BtnNoSuchButton'" --headless --input ${WORK}/unknown.txt ${common})
expect(1 "2 event(s) of the input script named" --headless --input ${WORK}/unknown.txt ${common})
# Scripts that would hang the run are refused with their line.
file(WRITE ${WORK}/long.txt "0 press 1 1\n2147483647 release 1 1\n")
expect(2 "input script line 2: frame number 2147483647 is past the limit" --headless --input ${WORK}/long.txt ${common})
file(WRITE ${WORK}/slow.txt "0 dt 1e6\n")
expect(2 "input script line 1: dt must be between" --headless --input ${WORK}/slow.txt ${common})

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
