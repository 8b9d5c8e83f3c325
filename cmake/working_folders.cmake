# Working folders: every production reads the same fixed paths ("data/..."), so each one runs in a
# folder of its own, ${ZORVANE_PRODUCTIONS_DIR}/<slug>/, whose data/ the build assembles from the
# repo's data/, productions/<slug>/data/ (verbatim), every generator's outputs and the track files
# compiled from productions/<slug>/timeline.txt. Only productions with a folder under productions/
# get one; the target zorvane_working_folders builds them all, copying only what changed.
set(ZORVANE_PRODUCTIONS_DIR ${CMAKE_SOURCE_DIR}/build/productions CACHE PATH
  "Where the productions' working folders are assembled")

include(${CMAKE_CURRENT_LIST_DIR}/production_table.cmake)

# The build's runs of a production open a window: on a private virtual screen, with or without a
# desktop.
set(ZORVANE_RUN_HIDDEN ${ZORVANE_PYTHON} ${CMAKE_SOURCE_DIR}/tools/production/run_hidden.py)

add_custom_target(zorvane_working_folders ALL)

# zorvane_working_folder(<slug> <scene count> [SOURCE <dir>] [DEST <dir>] [NUMBER <production>]
#                        [TOOL <target>])
# Assembles DEST (default ${ZORVANE_PRODUCTIONS_DIR}/<slug>) from data/, SOURCE/data/ (default
# productions/<slug>) and the generated files. With TOOL (a build of tools/production that has the
# production's scene list) the production is buildable: its assets are assembled first, the tool
# runs there to list the registered tracks (names from the running code, never typed by hand),
# SOURCE/timeline.txt is compiled against them into a track file per registered track, and the
# track files join the folder. The target data_file.<slug> then packs DEST/data.qmk, and the test
# "tracks.<slug>.registered" checks that the folder's track files are those the code registers.
function(zorvane_working_folder SLUG SCENES)
  cmake_parse_arguments(FOLDER "" "SOURCE;DEST;NUMBER;TOOL" "" ${ARGN})
  set(source ${CMAKE_SOURCE_DIR}/productions/${SLUG})
  if(FOLDER_SOURCE)
    set(source ${FOLDER_SOURCE})
  endif()
  set(dest ${ZORVANE_PRODUCTIONS_DIR}/${SLUG})
  if(FOLDER_DEST)
    set(dest ${FOLDER_DEST})
  endif()
  set(work ${CMAKE_BINARY_DIR}/working-folders/${SLUG})
  file(GLOB_RECURSE shared_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
  file(GLOB_RECURSE own_files CONFIGURE_DEPENDS ${source}/data/*)
  get_property(generated GLOBAL PROPERTY ZORVANE_GENERATED_OUTPUTS)

  set(manifest "")
  foreach(file ${shared_files})
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${file})
    string(APPEND manifest "shared\t${relative}\t${file}\n")
  endforeach()
  foreach(file ${own_files})
    file(RELATIVE_PATH relative ${source} ${file})
    string(APPEND manifest "own\t${relative}\t${file}\n")
  endforeach()
  foreach(file ${generated})
    file(RELATIVE_PATH relative ${ZORVANE_GENERATED_ROOT} ${file})
    string(APPEND manifest "generated\t${relative}\t${file}\n")
  endforeach()
  # Rewritten only when the list changes, so an added or removed file reassembles the folder.
  file(CONFIGURE OUTPUT ${work}/manifest.txt CONTENT "${manifest}" @ONLY)
  set(assemble ${ZORVANE_PYTHON} ${CMAKE_SOURCE_DIR}/tools/common/assemble_working_folder.py
               --dest ${dest} --manifest ${work}/manifest.txt)
  set(assemble_depends ${work}/manifest.txt ${shared_files} ${own_files} ${generated}
                       ${CMAKE_SOURCE_DIR}/tools/common/assemble_working_folder.py)

  set(track_args)
  set(track_depends)
  if(FOLDER_TOOL)
    set(assets_stamp ${work}/assets.stamp)
    add_custom_command(OUTPUT ${assets_stamp}
      COMMAND ${assemble} --keep-tracks
      COMMAND ${CMAKE_COMMAND} -E touch ${assets_stamp}
      DEPENDS ${assemble_depends}
      COMMENT "Assembling the assets of ${SLUG}"
      VERBATIM)
    set(names ${work}/track_names.txt)
    add_custom_command(OUTPUT ${names}
      COMMAND ${ZORVANE_RUN_HIDDEN} --cwd ${dest} -- $<TARGET_FILE:${FOLDER_TOOL}> track-names
              --production ${FOLDER_NUMBER} --out ${names} --save-dir ${work}/saved-tracks
      DEPENDS ${assets_stamp} ${FOLDER_TOOL} ${CMAKE_SOURCE_DIR}/tools/production/run_hidden.py
      COMMENT "Listing the registered tracks of ${SLUG}"
      VERBATIM)
    set(timeline ${source}/timeline.txt)
    if(NOT EXISTS ${timeline})
      set(timeline /dev/null)
    endif()
    set(track_stamp ${work}/tracks.stamp)
    add_custom_command(OUTPUT ${track_stamp}
      COMMAND ${ZORVANE_PYTHON} ${CMAKE_SOURCE_DIR}/tools/timeline/compile_timeline.py --out ${work}/tracks
              --timeline ${timeline} --track-names ${names} --scenes ${SCENES}
      COMMAND ${CMAKE_COMMAND} -E touch ${track_stamp}
      DEPENDS ${timeline} ${names} ${CMAKE_SOURCE_DIR}/tools/timeline/compile_timeline.py
      COMMENT "Compiling the timeline of ${SLUG}"
      VERBATIM)
    set(track_args --tracks ${work}/tracks)
    set(track_depends ${track_stamp})
  endif()

  set(stamp ${work}/assembled.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${assemble} ${track_args}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${assemble_depends} ${track_depends}
    COMMENT "Assembling the working folder of ${SLUG}"
    VERBATIM)
  add_custom_target(working_folder.${SLUG} DEPENDS ${stamp})
  # The generators run in their own target, not once more for each folder.
  add_dependencies(working_folder.${SLUG} zorvane_generated_content)
  add_dependencies(zorvane_working_folders working_folder.${SLUG})

  if(FOLDER_TOOL)
    add_custom_command(OUTPUT ${dest}/data.qmk
      COMMAND ${ZORVANE_RUN_HIDDEN} --cwd ${dest} -- $<TARGET_FILE:${FOLDER_TOOL}> pack --production ${FOLDER_NUMBER}
      DEPENDS ${stamp} ${FOLDER_TOOL} ${CMAKE_SOURCE_DIR}/tools/production/run_hidden.py
      COMMENT "Packing the data file of ${SLUG}"
      VERBATIM)
    add_custom_target(data_file.${SLUG} DEPENDS ${dest}/data.qmk)
    add_dependencies(data_file.${SLUG} working_folder.${SLUG})

    add_test(NAME tracks.${SLUG}.registered
      COMMAND ${ZORVANE_PYTHON} ${CMAKE_SOURCE_DIR}/tests/tools/registered_tracks_test.py
              $<TARGET_FILE:${FOLDER_TOOL}> ${FOLDER_NUMBER} ${dest})
    set_tests_properties(tracks.${SLUG}.registered PROPERTIES LABELS gl TIMEOUT 300)
  endif()
endfunction()

# Called once after the generators are declared: the productions' own folders. The sanitizer tree
# leaves them to the normal trees, which share ${ZORVANE_PRODUCTIONS_DIR} with it.
function(zorvane_working_folders_target)
  if(ZORVANE_SANITIZE)
    return()
  endif()
  foreach(slug ${ZORVANE_PRODUCTION_SLUGS})
    set(scenes ${ZORVANE_PRODUCTION_${slug}_SCENES})
    if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/productions/${slug})
      continue()
    endif()
    if(slug IN_LIST ZORVANE_BUILDABLE_PRODUCTIONS)
      zorvane_working_folder(${slug} ${scenes} NUMBER ${ZORVANE_PRODUCTION_${slug}_NUMBER}
                             TOOL zorvane_production_tool)
    else()
      zorvane_working_folder(${slug} ${scenes})
    endif()
  endforeach()
endfunction()
