# The productions the build runs: those whose scene classes are all in the engine. For each, the
# build runs the production once to list its registered track names, compiles its timeline into
# the working folder against that list, and offers the target data_file.<slug> that packs the
# folder's data.qmk (./play.sh builds it for the shipped production). A production joins by its
# slug here.
set(ZORVANE_BUILDABLE_PRODUCTIONS p9-go-live)
