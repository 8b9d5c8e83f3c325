# Working folders: every production reads the same fixed paths ("data/..."), so each one runs in a
# folder of its own, ${ZORVANE_PRODUCTIONS_DIR}/<slug>/, whose data/ the build assembles from the
# repo's data/, productions/<slug>/data/ (verbatim), every generator's outputs and the track files
# compiled from productions/<slug>/timeline.txt. Only productions with a folder under productions/
# get one; the target zorvane_working_folders builds them all, copying only what changed.
set(ZORVANE_PRODUCTIONS_DIR ${CMAKE_SOURCE_DIR}/build/productions CACHE PATH
  "Where the productions' working folders are assembled")

# slug | scenes in the production's list (the timeline's scene indices stay below it)
set(ZORVANE_PRODUCTIONS
  "p0-internal-debug|1"
  "p3-loopward|3"
  "p4-saline-dusk|5"
  "p5-ombrelle|5"
  "p6-glimt-2019|1"
  "p7-recycling-system|3"
  "p8-star-system|9"
  "p9-go-live|2")

# The registered track names of a production, one per line, come from the running code: the rule
# that makes that list declares it with
#   set_property(GLOBAL PROPERTY ZORVANE_TRACK_NAMES_<slug> <file>)
# and the timeline is compiled against it. Without a list the folder holds no track files.

function(zorvane_working_folder SLUG SCENES)
  set(source ${CMAKE_SOURCE_DIR}/productions/${SLUG})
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

  set(track_args)
  set(track_depends)
  get_property(track_names GLOBAL PROPERTY ZORVANE_TRACK_NAMES_${SLUG})
  if(track_names AND EXISTS ${source}/timeline.txt)
    set(track_stamp ${work}/tracks.stamp)
    add_custom_command(OUTPUT ${track_stamp}
      COMMAND ${ZORVANE_PYTHON} ${CMAKE_SOURCE_DIR}/tools/timeline/compile_timeline.py --out ${work}/tracks
              --timeline ${source}/timeline.txt --track-names ${track_names} --scenes ${SCENES}
      COMMAND ${CMAKE_COMMAND} -E touch ${track_stamp}
      DEPENDS ${source}/timeline.txt ${track_names} ${CMAKE_SOURCE_DIR}/tools/timeline/compile_timeline.py
      COMMENT "Compiling the timeline of ${SLUG}"
      VERBATIM)
    set(track_args --tracks ${work}/tracks)
    set(track_depends ${track_stamp})
  endif()

  set(stamp ${work}/assembled.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${ZORVANE_PYTHON} ${CMAKE_SOURCE_DIR}/tools/common/assemble_working_folder.py
            --dest ${ZORVANE_PRODUCTIONS_DIR}/${SLUG} --manifest ${work}/manifest.txt ${track_args}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${work}/manifest.txt ${shared_files} ${own_files} ${generated} ${track_depends}
            ${CMAKE_SOURCE_DIR}/tools/common/assemble_working_folder.py
    COMMENT "Assembling the working folder of ${SLUG}"
    VERBATIM)
  add_custom_target(working_folder.${SLUG} DEPENDS ${stamp})
  # The generators run in their own target, not once more for each folder.
  add_dependencies(working_folder.${SLUG} zorvane_generated_content)
  add_dependencies(zorvane_working_folders working_folder.${SLUG})
endfunction()

# Called once after the generators and the track-name lists are declared.
function(zorvane_working_folders_target)
  add_custom_target(zorvane_working_folders ALL)
  foreach(entry ${ZORVANE_PRODUCTIONS})
    string(REPLACE "|" ";" fields ${entry})
    list(GET fields 0 slug)
    list(GET fields 1 scenes)
    if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/productions/${slug})
      zorvane_working_folder(${slug} ${scenes})
    endif()
  endforeach()
endfunction()
