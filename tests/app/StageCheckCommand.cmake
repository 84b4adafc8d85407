# The beatability check from the command line, as a designer's CI runs it: the shipped stages
# are beatable (exit 0) with a difficulty on each stage's summary line, a stage that a wall of
# saws closes is not (exit 1, and no skill level wins it either), and unreadable stage
# files stop it with their load error (exit 2). Called with -DWALLFALL=<exe> -DDATA=<data dir>
# -DWORK=<scratch dir>.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

execute_process(COMMAND ${WALLFALL} --check-stages --seeds 2 --data-dir ${DATA}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "check: 3 of 3 stages beatable\n$")
  message(FATAL_ERROR "shipped stages: exit ${rc}\n${out}\n${err}")
endif()
if(NOT out MATCHES "^check stage 1 seed 1 (WIN|FAIL) reason=[a-z]+ game_seconds=[0-9]+\\.[0-9][0-9]" OR
   NOT out MATCHES "\ncheck stage 1: 2 of 2 seeds won difficulty=[1-5]\ncheck stage 2 seed 1 ")
  message(FATAL_ERROR "unexpected line format:\n${out}")
endif()

# The shipped stages plus a fourth whose lane is closed by saws side by side.
file(COPY ${DATA}/ DESTINATION ${WORK}/data)
file(READ ${DATA}/Resources/ItemData.json items)
set(saws "")
foreach(x -11 -9 -7 -5 -3 -1 1 3 5 7 9 11)
  string(APPEND saws "{\"iObstacleType\":0,\"iObstacleCount\":0,\"iReverse\":0,\"posX\":${x}.0,\"posY\":150.0,\"fSawWidth\":0.5},")
endforeach()
string(REGEX REPLACE ",$" "" saws "${saws}")
string(REGEX REPLACE "\\]$" ",[${saws}]]" items "${items}")
file(WRITE ${WORK}/data/Resources/ItemData.json "${items}")
file(READ ${DATA}/Resources/levelinfo.json heights)
string(REGEX REPLACE "\\]$" ",{\"wave_no\":3,\"ltWallHeight\":280.0}]" heights "${heights}")
file(WRITE ${WORK}/data/Resources/levelinfo.json "${heights}")
execute_process(COMMAND ${WALLFALL} --check-stages --seeds 2 --data-dir ${WORK}/data
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 1 OR NOT out MATCHES "check stage 4 seed 2 FAIL reason=saw [^\n]* height=1[45][0-9]" OR
   NOT out MATCHES "\ncheck stage 4: 0 of 2 seeds won difficulty=6\n" OR
   NOT out MATCHES "check: 3 of 4 stages beatable")
  message(FATAL_ERROR "a closed lane: exit ${rc}\n${out}\n${err}")
endif()

# One record without its type: the load stops, and so does the check.
file(WRITE ${WORK}/data/Resources/ItemData.json "[[{\"posX\":1.0}]]")
execute_process(COMMAND ${WALLFALL} --check-stages --data-dir ${WORK}/data
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 2 OR NOT err MATCHES "iObstacleType" OR out MATCHES "check stage")
  message(FATAL_ERROR "unreadable files: exit ${rc}\n${out}\n${err}")
endif()
