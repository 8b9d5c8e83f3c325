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
    data/effects/skybox/spacescape_desat_nebula_complex/desat_nebula_complex_posz.png)
