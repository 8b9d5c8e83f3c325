# Every buildable production as a whole, in its working folder: its own program played under Xvfb
# and ended with Escape, and pictures of the show at its chosen beats drawn by the capture tool.
# The cases skip (code 77) while the folder lacks the packed file or the track files.
foreach(slug ${ZORVANE_BUILDABLE_PRODUCTIONS})
  set(folder ${ZORVANE_PRODUCTIONS_DIR}/${slug})
  set(number ${ZORVANE_PRODUCTION_${slug}_NUMBER})

  add_test(NAME e2e.show.${slug}.plays_and_escapes
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/e2e/show_e2e.py $<TARGET_FILE:zorvane-${slug}> ${folder}
            "${ZORVANE_PRODUCTION_${slug}_TITLE}")
  set_tests_properties(e2e.show.${slug}.plays_and_escapes PROPERTIES
    LABELS e2e TIMEOUT 600 RUN_SERIAL TRUE SKIP_RETURN_CODE 77)
  # The packed file is not part of the normal build (./play.sh packs it): the case packs it first.
  if(NOT ZORVANE_SANITIZE)
    add_test(NAME e2e.show.${slug}.pack COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target data_file.${slug})
    set_tests_properties(e2e.show.${slug}.pack PROPERTIES
      LABELS e2e TIMEOUT 900 RUN_SERIAL TRUE FIXTURES_SETUP data_file.${slug})
    set_tests_properties(e2e.show.${slug}.plays_and_escapes PROPERTIES FIXTURES_REQUIRED data_file.${slug})
  endif()

  add_test(NAME show.${slug}.frames_at_chosen_beats
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/e2e/show_frames.py $<TARGET_FILE:zorvane_capture> ${number}
            ${folder} ${CMAKE_BINARY_DIR}/artifacts/show-frames/${slug} ${ZORVANE_PRODUCTION_${slug}_CHOSEN_BEATS})
  set_tests_properties(show.${slug}.frames_at_chosen_beats PROPERTIES
    LABELS gl TIMEOUT 900 RUN_SERIAL TRUE SKIP_RETURN_CODE 77)

  # The loading's rehearsal of the first frame leaves the show as it would be without it.
  add_test(NAME show.${slug}.rehearsal_leaves_no_trace
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/e2e/show_rehearsal.py $<TARGET_FILE:zorvane_capture> ${number}
            ${folder} ${CMAKE_BINARY_DIR}/artifacts/show-rehearsal/${slug} ${ZORVANE_PRODUCTION_${slug}_CHOSEN_BEATS})
  set_tests_properties(show.${slug}.rehearsal_leaves_no_trace PROPERTIES
    LABELS gl TIMEOUT 900 RUN_SERIAL TRUE SKIP_RETURN_CODE 77)

  # The moments a production lists for its words (titles, greetings): every word must read whole.
  set(text_moments ${CMAKE_SOURCE_DIR}/productions/${slug}/text_moments.txt)
  if(EXISTS ${text_moments})
    add_test(NAME show.${slug}.text_readable
      COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/e2e/show_text_readable.py $<TARGET_FILE:zorvane_capture> ${number}
              ${folder} ${CMAKE_BINARY_DIR}/artifacts/show-text/${slug} ${text_moments})
    set_tests_properties(show.${slug}.text_readable PROPERTIES
      LABELS gl TIMEOUT 900 RUN_SERIAL TRUE SKIP_RETURN_CODE 77)
  endif()

  # Every beat where the timeline has a key, drawn small: each frame must finish within a limit.
  add_test(NAME show.${slug}.key_beats_finish
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/e2e/show_key_beats.py $<TARGET_FILE:zorvane_capture> ${number}
            ${folder})
  set_tests_properties(show.${slug}.key_beats_finish PROPERTIES
    LABELS gl TIMEOUT 1800 RUN_SERIAL TRUE SKIP_RETURN_CODE 77)
endforeach()
