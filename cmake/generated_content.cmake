# Generated content: every binary asset (images, cube faces, models, music, note data) is made by a
# committed generator script, never committed itself. Each generator writes its files below
# ${ZORVANE_GENERATED_ROOT} at their data-relative paths ("data/..."), byte-identical on every run.
# A second build tree of the same sources (the sanitized one) points here at the first tree's folder
# and finds every output already made, instead of rendering the songs and pictures again.
set(ZORVANE_GENERATED_ROOT ${CMAKE_BINARY_DIR}/generated-content CACHE PATH
  "Where the generators write the generated content")
set(ZORVANE_PYTHON /usr/bin/python3)

# zorvane_generator(NAME <name> SCRIPT <path from the source root> OUTPUTS <data/...>...
#                   [DEPENDS <more source files>...] [ARGS <extra arguments>...]
#                   [TEST_ARGS <arguments for the reproducibility test, default ARGS>...])
# Runs "<python> <script> --out ${ZORVANE_GENERATED_ROOT} [args]" when a listed output is missing or
# a source changed; the target zorvane_generated_content builds them all. Each generator also gets
# the test "generator.<name>.reproducible": two runs write exactly the listed outputs, byte for byte
# the same; the build's run is the first, a run into a fresh folder the second (slow generators test
# a smaller size of the same code through TEST_ARGS, in two fresh runs).
function(zorvane_generator)
  cmake_parse_arguments(GEN "" "NAME;SCRIPT" "OUTPUTS;DEPENDS;ARGS;TEST_ARGS" ${ARGN})
  set(outputs)
  foreach(output ${GEN_OUTPUTS})
    list(APPEND outputs ${ZORVANE_GENERATED_ROOT}/${output})
  endforeach()
  file(GLOB shared_helpers ${CMAKE_SOURCE_DIR}/tools/common/*.py)
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${ZORVANE_PYTHON} ${CMAKE_SOURCE_DIR}/${GEN_SCRIPT} --out ${ZORVANE_GENERATED_ROOT} ${GEN_ARGS}
    DEPENDS ${CMAKE_SOURCE_DIR}/${GEN_SCRIPT} ${GEN_DEPENDS} ${shared_helpers}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "Generating ${GEN_NAME}"
    VERBATIM)
  set(expected)
  foreach(output ${GEN_OUTPUTS})
    list(APPEND expected --expect ${output})
  endforeach()
  # Tested with the build's own arguments, the build's output stands for the first of the two runs.
  set(first_run)
  if(NOT DEFINED GEN_TEST_ARGS)
    set(GEN_TEST_ARGS ${GEN_ARGS})
    set(first_run --built ${ZORVANE_GENERATED_ROOT})
  endif()
  # A generator runs no engine code: the sanitized tree has nothing to add to its test.
  if(NOT ZORVANE_SANITIZE)
    add_test(NAME generator.${GEN_NAME}.reproducible
      COMMAND ${ZORVANE_PYTHON} ${CMAKE_SOURCE_DIR}/tools/common/check_reproducible.py
              --script ${CMAKE_SOURCE_DIR}/${GEN_SCRIPT} ${first_run} ${expected} -- ${GEN_TEST_ARGS}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
    set_tests_properties(generator.${GEN_NAME}.reproducible PROPERTIES LABELS unit)
  endif()
  set_property(GLOBAL APPEND PROPERTY ZORVANE_GENERATED_OUTPUTS ${outputs})
endfunction()

# Called once after every generator is declared.
function(zorvane_generated_content_target)
  get_property(outputs GLOBAL PROPERTY ZORVANE_GENERATED_OUTPUTS)
  add_custom_target(zorvane_generated_content ALL DEPENDS ${outputs})
endfunction()
