# Runs one libFuzzer target for a while: cmake -DFUZZER=<binary> -DSEEDS=<seed folder>
# -DWORK=<corpus folder for new inputs> -DARTIFACTS=<crash folder> -DSECONDS=<n>
# [-DOPTIONS=<libFuzzer flags>] -P RunFuzz.cmake. The environment variable GW_FUZZ_SECONDS
# overrides SECONDS. The seed folder is only read; fails when the fuzzer finds a fault.
if(DEFINED ENV{GW_FUZZ_SECONDS})
    set(SECONDS $ENV{GW_FUZZ_SECONDS})
endif()
file(MAKE_DIRECTORY ${WORK} ${ARTIFACTS})
math(EXPR limit "${SECONDS} + 300")
execute_process(
    COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=30 -rss_limit_mb=4096
            -print_final_stats=1 -artifact_prefix=${ARTIFACTS}/ ${OPTIONS} ${WORK} ${SEEDS}
    RESULT_VARIABLE result
    TIMEOUT ${limit})
if(NOT result EQUAL 0)
    message(FATAL_ERROR "fuzzer ${FUZZER} failed (${result}); the input is in ${ARTIFACTS}")
endif()
