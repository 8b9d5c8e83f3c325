# Every content generator of the project, declared with zorvane_generator().

zorvane_generator(NAME quelmark_logo SCRIPT tools/assets/make_logo.py
  OUTPUTS data/common/images/quelmark_logo_16_9.png)
zorvane_generator(NAME flames SCRIPT tools/assets/make_flames.py
  OUTPUTS data/effects/firesl/flames.jpg)
zorvane_generator(NAME nebula_cube SCRIPT tools/assets/make_nebula_cube.py
  OUTPUTS
    data/effects/skybox/spacescape_desat_nebula_complex/desat_nebula_complex_negx.png
    data/effects/skybox/spacescape_desat_nebula_complex/desat_nebula_complex_posx.png
    data/effects/skybox/spacescape_desat_nebula_complex/desat_nebula_complex_negy.png
    data/effects/skybox/spacescape_desat_nebula_complex/desat_nebula_complex_posy.png
    data/effects/skybox/spacescape_desat_nebula_complex/desat_nebula_complex_negz.png
    data/effects/skybox/spacescape_desat_nebula_complex/desat_nebula_complex_posz.png
  TEST_ARGS --side 64)
zorvane_generator(NAME purple_nebula_cube SCRIPT tools/assets/make_nebula_cube.py
  OUTPUTS
    data/effects/skybox/spacescape_purple_nebula_complex/purple_nebula_complex_negx.png
    data/effects/skybox/spacescape_purple_nebula_complex/purple_nebula_complex_posx.png
    data/effects/skybox/spacescape_purple_nebula_complex/purple_nebula_complex_negy.png
    data/effects/skybox/spacescape_purple_nebula_complex/purple_nebula_complex_posy.png
    data/effects/skybox/spacescape_purple_nebula_complex/purple_nebula_complex_negz.png
    data/effects/skybox/spacescape_purple_nebula_complex/purple_nebula_complex_posz.png
  ARGS --palette purple
  TEST_ARGS --palette purple --side 64)
# Models, lookup tables and title assets of the 3D scenes and the titles.
set(ZORVANE_MODEL_HELPERS tools/assets/gltf_writer.py tools/assets/low_poly_mesh.py tools/assets/texture_noise.py)
list(TRANSFORM ZORVANE_MODEL_HELPERS PREPEND ${CMAKE_SOURCE_DIR}/)

set(ZORVANE_SAUCER_FOLDER data/models/modelhub/dazozur_ufo_craft_-_low_poly_-_pbr)
zorvane_generator(NAME saucer_model SCRIPT tools/assets/make_saucer_model.py
  OUTPUTS ${ZORVANE_SAUCER_FOLDER}/scene.gltf ${ZORVANE_SAUCER_FOLDER}/scene.bin
          ${ZORVANE_SAUCER_FOLDER}/textures/Hull_baseColor.jpeg ${ZORVANE_SAUCER_FOLDER}/textures/Hull_metallicRoughness.png
          ${ZORVANE_SAUCER_FOLDER}/textures/Hull_normal.png ${ZORVANE_SAUCER_FOLDER}/textures/Cockpit_baseColor.png
          ${ZORVANE_SAUCER_FOLDER}/textures/Cockpit_metallicRoughness.png ${ZORVANE_SAUCER_FOLDER}/textures/Cockpit_emissive.png
          ${ZORVANE_SAUCER_FOLDER}/textures/Lights_baseColor.png ${ZORVANE_SAUCER_FOLDER}/textures/Lights_emissive.png
  DEPENDS ${ZORVANE_MODEL_HELPERS})

set(ZORVANE_ROCKET_FOLDER data/models/modelhub/gslv_mk3)
zorvane_generator(NAME rocket_model SCRIPT tools/assets/make_rocket_model.py
  OUTPUTS ${ZORVANE_ROCKET_FOLDER}/scene.gltf ${ZORVANE_ROCKET_FOLDER}/scene.bin
  DEPENDS ${ZORVANE_MODEL_HELPERS} ${CMAKE_SOURCE_DIR}/tools/assets/solid_shapes.py)

set(ZORVANE_ASPHALT_FOLDER data/materials/asphalt13)
zorvane_generator(NAME asphalt_textures SCRIPT tools/assets/make_asphalt_textures.py
  OUTPUTS ${ZORVANE_ASPHALT_FOLDER}/Asphalt13_diffuse_4k.jpg ${ZORVANE_ASPHALT_FOLDER}/Asphalt_13_ao_4k.jpg
          ${ZORVANE_ASPHALT_FOLDER}/Asphalt_13_normal_4k.jpg ${ZORVANE_ASPHALT_FOLDER}/Asphalt_13_roughness__4k.jpg
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/assets/texture_noise.py)

zorvane_generator(NAME cube_model SCRIPT tools/assets/make_cube_model.py
  OUTPUTS data/models/quelmark/cube_flat/cube_flat.glb
  DEPENDS ${ZORVANE_MODEL_HELPERS})
zorvane_generator(NAME beveled_cube_model SCRIPT tools/assets/make_beveled_cube_model.py
  OUTPUTS data/models/quelmark/beveled_cube/beveled_cube.glb
  DEPENDS ${ZORVANE_MODEL_HELPERS})
zorvane_generator(NAME sphere_model SCRIPT tools/assets/make_sphere_model.py
  OUTPUTS data/models/quelmark/sphere/sphere.glb
  DEPENDS ${ZORVANE_MODEL_HELPERS})

zorvane_generator(NAME brdf_lut SCRIPT tools/assets/make_brdf_lut.py
  OUTPUTS data/objects3d/textures/brdfLUT.png
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/assets/texture_noise.py)

zorvane_generator(NAME spaceage_font SCRIPT tools/assets/make_spaceage_font.py
  OUTPUTS data/common/fonts/spaceage.ttf data/common/fonts/spaceage-LICENSE.txt)
zorvane_generator(NAME arial_font SCRIPT tools/assets/make_arial_font.py
  OUTPUTS data/common/fonts/arial.ttf data/common/fonts/arial-LICENSE.txt)
zorvane_generator(NAME geosans_font SCRIPT tools/assets/make_geosans_font.py
  OUTPUTS data/common/fonts/GeosansLight.ttf data/common/fonts/GeosansLight-LICENSE.txt)
zorvane_generator(NAME segui_font SCRIPT tools/assets/make_segui_font.py
  OUTPUTS data/common/fonts/SegUIVar.ttf data/common/fonts/SegUIVar-LICENSE.txt)
zorvane_generator(NAME impact_font SCRIPT tools/assets/make_impact_font.py
  OUTPUTS data/common/fonts/Impact.ttf data/common/fonts/Impact-LICENSE.txt)
zorvane_generator(NAME digital_font SCRIPT tools/assets/make_digital_font.py
  OUTPUTS data/common/fonts/digital-7__mono_.ttf data/common/fonts/digital-7__mono_-LICENSE.txt)

zorvane_generator(NAME title_metal SCRIPT tools/assets/make_metal_material.py
  OUTPUTS data/materials/matlib07_pbr_material/textures/d880mat_baseColor.jpeg
          data/materials/matlib07_pbr_material/textures/d880mat_normal.jpeg
          data/materials/matlib07_pbr_material/textures/d880mat_metallicRoughness.png
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/assets/texture_noise.py)
# What every score plays through: the synthesizer, the buses, the chord helpers and the MIDI writer.
set(ZORVANE_MUSIC_HELPERS tools/music/__init__.py tools/music/synth.py tools/music/mixer.py
    tools/music/arrangement.py tools/music/midi_writer.py tools/music/voices.py)
list(TRANSFORM ZORVANE_MUSIC_HELPERS PREPEND ${CMAKE_SOURCE_DIR}/)

# The music of "Go Live": stream and note data from one score. Its reproducibility test renders the
# song's first 16 s (kick, pads, plucks, the bass line's entry and the first claps).
zorvane_generator(NAME go_live_music
  SCRIPT tools/music/make_music.py
  OUTPUTS data/music/glimt_2022_acid.mp3 data/music/glimt_2022_acid.mid
  DEPENDS productions/p9-go-live/score.py ${ZORVANE_MUSIC_HELPERS}
  ARGS --score productions/p9-go-live/score.py
  TEST_ARGS --score productions/p9-go-live/score.py --excerpt 16)
# The music of "ombrelle": stream and note data from one score. Its reproducibility test renders the
# song's first 12 s (air, pads, plucks, off-beat hats and the sub bass's entry).
zorvane_generator(NAME ombrelle_music
  SCRIPT tools/music/make_music.py
  OUTPUTS data/music/ombrelle.mp3 data/music/ombrelle.mid
  DEPENDS productions/p5-ombrelle/score.py ${ZORVANE_MUSIC_HELPERS}
  ARGS --score productions/p5-ombrelle/score.py
  TEST_ARGS --score productions/p5-ombrelle/score.py --excerpt 12)
# The music of "GLIMT 2019": stream and note data from one score. Its reproducibility test renders
# the song's first 10 s (the kick, the dark pads and the arpeggio's entry).
zorvane_generator(NAME glimt2019_music
  SCRIPT tools/music/make_music.py
  OUTPUTS data/music/glimt2019.mp3 data/music/glimt2019.mid
  DEPENDS productions/p6-glimt-2019/score.py ${ZORVANE_MUSIC_HELPERS}
  ARGS --score productions/p6-glimt-2019/score.py
  TEST_ARGS --score productions/p6-glimt-2019/score.py --excerpt 10)
# The music of "Quelmark Star System": stream and note data from one score. Its reproducibility test
# renders the song's first 8 s (the launch pad: pads, the rising arpeggio and the count).
zorvane_generator(NAME star_system_music
  SCRIPT tools/music/make_music.py
  OUTPUTS data/music/quelmark-star-system.mp3 data/music/quelmark-star-system.mid
  DEPENDS productions/p8-star-system/score.py ${ZORVANE_MUSIC_HELPERS}
  ARGS --score productions/p8-star-system/score.py
  TEST_ARGS --score productions/p8-star-system/score.py --excerpt 8)
# The music of "Quelmark Recycling System": stream and note data from one score, with the machine
# sounds (whistle, clanks, typewriter, lasers). Its reproducibility test renders the song's first
# 8 s (the station chime, the clock's ticks, the pads, the lead's first note and the chug).
zorvane_generator(NAME tindrel2020_music
  SCRIPT tools/music/make_music.py
  OUTPUTS data/music/tindrel2020.mp3 data/music/tindrel2020.mid
  DEPENDS productions/p7-recycling-system/score.py ${ZORVANE_MUSIC_HELPERS} ${CMAKE_SOURCE_DIR}/tools/music/machines.py
  ARGS --score productions/p7-recycling-system/score.py
  TEST_ARGS --score productions/p7-recycling-system/score.py --excerpt 8)
# The music of "murrel - loopward", a plain stream. Its reproducibility test renders the song's first
# 8 s (the kick and the dark chord loop).
zorvane_generator(NAME loopward_music
  SCRIPT tools/music/make_music.py
  OUTPUTS data/music/Zandrik_-_Loopward.mp3
  DEPENDS productions/p3-loopward/score.py ${ZORVANE_MUSIC_HELPERS}
  ARGS --score productions/p3-loopward/score.py
  TEST_ARGS --score productions/p3-loopward/score.py --excerpt 8)
# The music of "murrel - saline dusk", a plain stream. Its reproducibility test renders the song's
# first 8 s (waves and pads).
zorvane_generator(NAME saline_dusk_music
  SCRIPT tools/music/make_music.py
  OUTPUTS data/music/Zandrik-Saline_Dusk.mp3
  DEPENDS productions/p4-saline-dusk/score.py ${ZORVANE_MUSIC_HELPERS}
  ARGS --score productions/p4-saline-dusk/score.py
  TEST_ARGS --score productions/p4-saline-dusk/score.py --excerpt 8)
# The diffuse light of the image-based lighting: the irradiance of the nebula sky.
set(ZORVANE_DIFFUSE_FOLDER data/objects3d/environments/doge2/diffuse)
zorvane_generator(NAME diffuse_environment SCRIPT tools/assets/make_diffuse_environment.py
  OUTPUTS ${ZORVANE_DIFFUSE_FOLDER}/diffuse_negx.hdr ${ZORVANE_DIFFUSE_FOLDER}/diffuse_posx.hdr
          ${ZORVANE_DIFFUSE_FOLDER}/diffuse_negy.hdr ${ZORVANE_DIFFUSE_FOLDER}/diffuse_posy.hdr
          ${ZORVANE_DIFFUSE_FOLDER}/diffuse_negz.hdr ${ZORVANE_DIFFUSE_FOLDER}/diffuse_posz.hdr
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/assets/make_nebula_cube.py ${CMAKE_SOURCE_DIR}/tools/common/noise.py)
# The star-system production's model scenes: the launch complex under its sunrise sky, the planet
# and the probe. The planet's file name holds spaces, so its path is quoted wherever it goes.
set(ZORVANE_KO22_FOLDER data/models/quelmark/ko22_zell)
set(ZORVANE_KO22_HELPERS ${ZORVANE_MODEL_HELPERS} ${CMAKE_SOURCE_DIR}/tools/assets/solid_shapes.py)
zorvane_generator(NAME launchpad_model SCRIPT tools/assets/make_launchpad_model.py
  OUTPUTS ${ZORVANE_KO22_FOLDER}/Launchpad_7.glb
  DEPENDS ${ZORVANE_KO22_HELPERS}
  TEST_ARGS --texture-side 64)
zorvane_generator(NAME probe_model SCRIPT tools/assets/make_probe_model.py
  OUTPUTS ${ZORVANE_KO22_FOLDER}/Probe5_textured.glb
  DEPENDS ${ZORVANE_KO22_HELPERS}
  TEST_ARGS --texture-side 64)
zorvane_generator(NAME woofer_planet_model SCRIPT tools/assets/make_woofer_planet_model.py
  OUTPUTS "${ZORVANE_KO22_FOLDER}/Woofer Planet 5.glb"
  DEPENDS ${ZORVANE_MODEL_HELPERS} ${CMAKE_SOURCE_DIR}/tools/assets/make_nebula_cube.py
          ${CMAKE_SOURCE_DIR}/tools/assets/make_sphere_model.py
  TEST_ARGS --texture-width 128)
set(ZORVANE_SUNRISE_FOLDER data/skybox/quelmark/Launchpad_sunrise)
zorvane_generator(NAME launchpad_sunrise_sky SCRIPT tools/assets/make_sunrise_sky.py
  OUTPUTS ${ZORVANE_SUNRISE_FOLDER}/negx.png ${ZORVANE_SUNRISE_FOLDER}/posx.png ${ZORVANE_SUNRISE_FOLDER}/negy.png
          ${ZORVANE_SUNRISE_FOLDER}/posy.png ${ZORVANE_SUNRISE_FOLDER}/negz.png ${ZORVANE_SUNRISE_FOLDER}/posz.png
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/assets/make_nebula_cube.py
  TEST_ARGS --side 64)
# The recycling production's ASCII act: the roto-zoomer's tile and the scrolling QUELMARK sprite.
zorvane_generator(NAME qxs_raw_images SCRIPT tools/assets/make_qxs_raw_images.py
  OUTPUTS data/scenes/qxs20/textbigsprite/quells.raw data/scenes/qxs20/textbigsprite/quelmark.raw)
# The recycling production's still picture: the cow leaping over the moon above the plant.
zorvane_generator(NAME cow_moon_image SCRIPT tools/assets/make_cow_moon.py
  OUTPUTS data/scenes/qxs20/kyr_maane.png)
# The CRT monitor and the synthesizer keyboard of the train scene.
zorvane_generator(NAME crt_model SCRIPT tools/assets/make_crt_model.py
  OUTPUTS data/models/modelhub/crt_monitor/crt.gltf data/models/modelhub/crt_monitor/crt.bin
  DEPENDS ${ZORVANE_MODEL_HELPERS} ${CMAKE_SOURCE_DIR}/tools/assets/solid_shapes.py)
zorvane_generator(NAME keyboard_model SCRIPT tools/assets/make_keyboard_model.py
  OUTPUTS data/models/quelmark/qxs/keyboard.gltf data/models/quelmark/qxs/keyboard.bin
  DEPENDS ${ZORVANE_MODEL_HELPERS} ${CMAKE_SOURCE_DIR}/tools/assets/solid_shapes.py)
# The recycling production's clown and train acts.
set(ZORVANE_SMOOTH_MODEL_HELPERS ${CMAKE_SOURCE_DIR}/tools/assets/gltf_writer.py ${CMAKE_SOURCE_DIR}/tools/assets/smooth_shapes.py)
zorvane_generator(NAME clown_model SCRIPT tools/assets/make_clown_model.py
  OUTPUTS data/models/quelmark/clown/clown.gltf data/models/quelmark/clown/clown.bin
  DEPENDS ${ZORVANE_SMOOTH_MODEL_HELPERS})
zorvane_generator(NAME train_model SCRIPT tools/assets/make_train_model.py
  OUTPUTS data/models/quelmark/train/train.gltf data/models/quelmark/train/train.bin
  DEPENDS ${ZORVANE_SMOOTH_MODEL_HELPERS})
# The train scene's recycling bin label and the pictures of its sprite field.
zorvane_generator(NAME recycling_label SCRIPT tools/assets/make_recycling_label.py
  OUTPUTS data/scenes/qxs20/recycling/white_on_green.jpg
          data/scenes/qxs20/recycling/white_on_green_metallic-roughness.jpg)
zorvane_generator(NAME rastafield_sprites SCRIPT tools/assets/make_rastafield_sprites.py
  OUTPUTS data/scenes/qxs20/marten/rastafield/giraff.png data/scenes/qxs20/marten/rastafield/pipe.png
          data/scenes/qxs20/marten/rastafield/pot.png data/scenes/qxs20/marten/rastafield/stjerne.png)
