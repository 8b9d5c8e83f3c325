# Every content generator of the project, declared with zorvane_generator().

# The music of "Go Live": stream and note data from one score.
zorvane_generator(NAME go_live_music
  SCRIPT tools/music/make_music.py
  OUTPUTS data/music/glimt_2022_acid.mp3 data/music/glimt_2022_acid.mid
  DEPENDS productions/p9-go-live/score.py tools/music/synth.py tools/music/midi_writer.py tools/music/__init__.py
  ARGS --score productions/p9-go-live/score.py)
