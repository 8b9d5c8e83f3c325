# Checks of the generated content (each generator's reproducibility test comes with its declaration):
# every glTF model passes the Khronos validator, and the models, tables, font and textures keep the rules their readers
# and scenes rely on.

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

add_test(NAME content.launch_pad_assets
  COMMAND ${ZORVANE_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/content/launch_pad_assets_test.py
          ${ZORVANE_GENERATED_ROOT} ${CMAKE_BINARY_DIR}/artifacts)
set_tests_properties(content.launch_pad_assets PROPERTIES LABELS unit)

add_test(NAME content.star_system_models
  COMMAND ${ZORVANE_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/content/star_system_models_test.py
          ${ZORVANE_GENERATED_ROOT} ${CMAKE_BINARY_DIR}/artifacts)
set_tests_properties(content.star_system_models PROPERTIES LABELS unit)

add_test(NAME content.star_system_timeline
  COMMAND ${ZORVANE_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/content/star_system_timeline_test.py)
set_tests_properties(content.star_system_timeline PROPERTIES LABELS unit)

add_test(NAME content.greet_spinner_assets
  COMMAND ${ZORVANE_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/content/greet_spinner_assets_test.py
          ${ZORVANE_GENERATED_ROOT} ${CMAKE_BINARY_DIR}/artifacts)
set_tests_properties(content.greet_spinner_assets PROPERTIES LABELS unit)

add_test(NAME content.qxs_ascii_assets
  COMMAND ${ZORVANE_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/content/qxs_ascii_assets_test.py
          ${ZORVANE_GENERATED_ROOT} ${CMAKE_BINARY_DIR}/artifacts)
set_tests_properties(content.qxs_ascii_assets PROPERTIES LABELS unit)

add_test(NAME content.qxstrain_models
  COMMAND ${ZORVANE_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/content/qxstrain_models_test.py
          ${ZORVANE_GENERATED_ROOT} ${CMAKE_BINARY_DIR}/artifacts)
set_tests_properties(content.qxstrain_models PROPERTIES LABELS unit)

add_test(NAME content.smooth_shapes
  COMMAND ${ZORVANE_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/content/smooth_shapes_test.py)
set_tests_properties(content.smooth_shapes PROPERTIES LABELS unit)

add_test(NAME content.qxs_monitor_keyboard
  COMMAND ${ZORVANE_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/content/qxs_monitor_keyboard_test.py
          ${ZORVANE_GENERATED_ROOT} ${CMAKE_BINARY_DIR}/artifacts)
set_tests_properties(content.qxs_monitor_keyboard PROPERTIES LABELS unit)

add_test(NAME content.cow_moon_image
  COMMAND ${ZORVANE_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/content/cow_moon_image_test.py ${ZORVANE_GENERATED_ROOT})
set_tests_properties(content.cow_moon_image PROPERTIES LABELS unit)

add_test(NAME content.qxs_recycling_sprites
  COMMAND ${ZORVANE_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/content/qxs_recycling_sprites_test.py
          ${ZORVANE_GENERATED_ROOT} ${CMAKE_BINARY_DIR}/artifacts)
set_tests_properties(content.qxs_recycling_sprites PROPERTIES LABELS unit)
