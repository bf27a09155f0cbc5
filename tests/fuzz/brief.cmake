# A brief run of a fuzz target, as a test: cmake -DFUZZER=... -DARGS="..." -DSCRATCH=... -DSEEDS=...
# -P brief.cmake. New inputs go to SCRATCH, emptied first, so that the seed folders stay as they
# are and every run is the same.
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
separate_arguments(args UNIX_COMMAND "${ARGS}")
execute_process(COMMAND "${FUZZER}" ${args} "${SCRATCH}" ${SEEDS} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${FUZZER} failed: ${failed}")
endif()
