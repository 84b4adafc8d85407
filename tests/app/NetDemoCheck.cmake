# The network demonstration against the packet server, both started as a user starts them:
# the panel's script sends two texts, asks for a burst of 100 and for a shutdown, and every
# packet must come back (2 echoes, the burst's echo and its 100 packets, the shutdown's echo).
# Called with -DWALLFALL=<exe> -DSERVER=<packet server> -DDATA=<data dir> -DWORK=<scratch dir>.
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/net.txt [=[
# the panel connects on its first frame; a second try covers a server that was not up yet
15 ui BtnConnect
30 text inputNetText hello server
31 ui BtnSend
40 ui ToggleCompressed
41 text inputNetText compressed hello hello hello
42 ui BtnSend
50 ui BtnBurst
100 ui BtnShutdown
140 dt 0.016
]=])
foreach(attempt 1 2 3)
  # A port of its own: other builds on the machine may run the same test.
  string(RANDOM LENGTH 4 ALPHABET 0123456789 digits)
  math(EXPR port "20000 + ${digits}")
  execute_process(
    COMMAND ${WALLFALL} --headless --demo net --server 127.0.0.1:${port} --input ${WORK}/net.txt
            --data-dir ${DATA} --user-dir ${WORK}/user
    COMMAND ${SERVER} --port ${port} --for 4
    OUTPUT_VARIABLE out ERROR_VARIABLE log RESULTS_VARIABLE codes)
  if(NOT out MATCHES "cannot listen" AND NOT log MATCHES "cannot listen")
    break()
  endif()
endforeach()
if(NOT codes STREQUAL "0;0")
  message(FATAL_ERROR "exit codes ${codes} (game;server)\n${log}")
endif()
foreach(line "connected to 127.0.0.1:${port}." "disconnected from server" "net demo: 104 packets received")
  string(FIND "${log}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing '${line}' in:\n${log}")
  endif()
endforeach()
message(STATUS "net demo: 104 packets through 127.0.0.1:${port}")
