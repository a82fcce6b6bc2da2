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
    # Each test program keeps its settings and data in a home of its own below the build folder.
    set(home ${CMAKE_BINARY_DIR}/test-home/${target})
    file(MAKE_DIRECTORY ${home}/config ${home}/data)
    # The clerk's screen, 1024 x 768 as the system recommends: the forms are tried where they are used.
    set(screen "${PROJECT_SOURCE_DIR}/cmake/offscreen-1024x768.json")
    set_tests_properties(${target} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${screen};XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data"
        LABELS "${labels}"
        TIMEOUT 600)
endfunction()
