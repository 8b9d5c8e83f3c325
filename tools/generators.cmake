# Every content generator of the project, declared with zorvane_generator().
