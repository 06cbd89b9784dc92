# One short fuzz run: a fresh scratch corpus first (where the fuzzer adds what it finds), the kept
# corpus second (only read), a fixed seed and number of inputs, crash inputs written beside the scratch.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus)
execute_process(COMMAND ${FUZZER} -runs=${RUNS} -seed=1 -max_len=65536 -timeout=20 -rss_limit_mb=2048
                        -artifact_prefix=${WORK}/ -print_final_stats=1 ${WORK}/corpus ${CORPUS}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "fuzzer failed (${result}); the input that showed it is in ${WORK}")
endif()
