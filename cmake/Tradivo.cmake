# tradivo_add_test(<target> [DB])
# Registers a QtTest executable with CTest on the offscreen platform. Tests that
# open an account set carry the label "db" so they run again on PostgreSQL.
function(tradivo_add_test target)
    cmake_parse_arguments(ARG "DB" "" "" ${ARGN})
    add_test(NAME ${target} COMMAND ${target})
    set(labels unit)
    if(ARG_DB)
        set(labels db)
    endif()
    set_tests_properties(${target} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        LABELS "${labels}"
        TIMEOUT 600)
endfunction()
