# Checks of the generated content: every generator made twice gives the same bytes, every glTF model
# passes the Khronos validator, and the models, tables, font and textures keep the rules their readers
# and scenes rely on.

# Each entry reads "name|script|args"; a generator's second and further arguments arrive as entries
# of their own (the list separator splits them), so they join the entry before them.
get_property(generators GLOBAL PROPERTY ZORVANE_GENERATORS)
set(names)
foreach(entry IN LISTS generators)
  if(entry MATCHES "^([^|]*)\\|([^|]*)\\|(.*)$")
    set(name ${CMAKE_MATCH_1})
    list(APPEND names ${name})
    set(script_${name} ${CMAKE_MATCH_2})
    set(args_${name} ${CMAKE_MATCH_3})
  else()
    list(APPEND args_${name} ${entry})
  endif()
endforeach()
foreach(name IN LISTS names)
  add_test(NAME content.reproducible.${name}
    COMMAND ${ZORVANE_PYTHON} ${CMAKE_SOURCE_DIR}/tools/common/check_reproducible.py
            ${CMAKE_SOURCE_DIR}/${script_${name}} ${args_${name}}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(content.reproducible.${name} PROPERTIES LABELS unit)
endforeach()

find_program(ZORVANE_NODE NAMES node nodejs REQUIRED)
add_test(NAME content.gltf_validator
  COMMAND ${ZORVANE_NODE} ${CMAKE_SOURCE_DIR}/tools/gltf-validate/validate.js ${ZORVANE_GENERATED_ROOT}/data)
set_tests_properties(content.gltf_validator PROPERTIES LABELS unit)

add_test(NAME content.generated_assets
  COMMAND ${ZORVANE_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/content/generated_assets_test.py
          ${ZORVANE_GENERATED_ROOT} ${CMAKE_BINARY_DIR}/artifacts)
set_tests_properties(content.generated_assets PROPERTIES LABELS unit)

add_test(NAME content.gltf_writer
  COMMAND ${ZORVANE_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/content/gltf_writer_test.py)
set_tests_properties(content.gltf_writer PROPERTIES LABELS unit)
