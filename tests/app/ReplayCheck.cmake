# Runs the bot twice with the same seed and once more as a replay of its recording; the bot's
# report lines must match byte for byte and the replay must end in the same game state.
# Called with -DWALLFALL=<exe> -DDATA=<data dir> -DWORK=<scratch dir>.
file(MAKE_DIRECTORY ${WORK})
set(args --headless --autoplay --stages 3 --seed 11 --data-dir ${DATA} --user-dir ${WORK}/user)
execute_process(COMMAND ${WALLFALL} ${args} --record ${WORK}/session.txt
  OUTPUT_VARIABLE first ERROR_VARIABLE firstLog RESULT_VARIABLE rc1)
execute_process(COMMAND ${WALLFALL} ${args} OUTPUT_VARIABLE second ERROR_VARIABLE ignored RESULT_VARIABLE rc2)
execute_process(COMMAND ${WALLFALL} --headless --input ${WORK}/session.txt --data-dir ${DATA} --user-dir ${WORK}/user
  OUTPUT_VARIABLE replayOut ERROR_VARIABLE replayLog RESULT_VARIABLE rc3)
if(NOT rc1 EQUAL 0 OR NOT rc2 EQUAL 0 OR NOT rc3 EQUAL 0)
  message(FATAL_ERROR "a run failed: ${rc1} ${rc2} ${rc3}\n${firstLog}\n${replayLog}")
endif()
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the same seed gave different lines:\n${first}\n---\n${second}")
endif()
string(REGEX MATCH "run: ended on stage [^\n]*" recorded "${firstLog}")
string(REGEX MATCH "run: ended on stage [^\n]*" replayed "${replayLog}")
if(recorded STREQUAL "" OR NOT recorded STREQUAL replayed)
  message(FATAL_ERROR "the replay ended elsewhere: '${recorded}' vs '${replayed}'")
endif()
message(STATUS "${first}${recorded}")
