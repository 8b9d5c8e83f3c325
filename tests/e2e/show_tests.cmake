# The shipped production as a whole, in its working folder: the real program played under Xvfb and
# ended with Escape, and pictures of the show at chosen beats drawn by the capture tool. Both skip
# (code 77) while the folder lacks the packed file or the track files.
set(ZORVANE_SHOW_FOLDER ${ZORVANE_PRODUCTIONS_DIR}/p9-go-live)
add_test(NAME e2e.show.plays_and_escapes
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/e2e/show_e2e.py $<TARGET_FILE:zorvane> ${ZORVANE_SHOW_FOLDER})
set_tests_properties(e2e.show.plays_and_escapes PROPERTIES LABELS e2e TIMEOUT 600 RUN_SERIAL TRUE SKIP_RETURN_CODE 77)
# The packed file is not part of the normal build (./play.sh packs it): the case packs it first.
if("p9-go-live" IN_LIST ZORVANE_BUILDABLE_PRODUCTIONS AND NOT ZORVANE_SANITIZE)
  add_test(NAME e2e.show.pack COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target data_file.p9-go-live)
  set_tests_properties(e2e.show.pack PROPERTIES LABELS e2e TIMEOUT 900 RUN_SERIAL TRUE FIXTURES_SETUP show_data_file)
  set_tests_properties(e2e.show.plays_and_escapes PROPERTIES FIXTURES_REQUIRED show_data_file)
endif()

add_test(NAME show.frames_at_chosen_beats
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/e2e/show_frames.py $<TARGET_FILE:zorvane_capture>
          ${ZORVANE_SHOW_FOLDER} ${CMAKE_BINARY_DIR}/artifacts)
set_tests_properties(show.frames_at_chosen_beats PROPERTIES LABELS gl TIMEOUT 900 RUN_SERIAL TRUE SKIP_RETURN_CODE 77)

# Every beat where the timeline has a key, drawn small: each frame must finish within a limit.
add_test(NAME show.key_beats_finish
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/e2e/show_key_beats.py $<TARGET_FILE:zorvane_capture>
          ${ZORVANE_SHOW_FOLDER})
set_tests_properties(show.key_beats_finish PROPERTIES LABELS gl TIMEOUT 1800 RUN_SERIAL TRUE SKIP_RETURN_CODE 77)
