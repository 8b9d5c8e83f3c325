# Every content generator of the project, declared with zorvane_generator().

zorvane_generator(NAME quelmark_logo SCRIPT tools/assets/make_logo.py
  OUTPUTS data/common/images/quelmark_logo_16_9.png)
