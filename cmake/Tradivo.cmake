# tradivo_add_test(<target> SOURCES <file>... [LINKS <library>...] [DB])
# Builds a QtTest executable from the sources, linked privately to the libraries and Qt Test, and
# registers it with CTest on the offscreen platform. Without SOURCES it registers an executable
# built elsewhere. Tests that open an account set carry the label "db" so they run again on
# PostgreSQL.
function(tradivo_add_test target)
    cmake_parse_arguments(ARG "DB" "" "SOURCES;LINKS" ${ARGN})
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "tradivo_add_test(${target}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    if(ARG_SOURCES)
        add_executable(${target} ${ARG_SOURCES})
        target_link_libraries(${target} PRIVATE ${ARG_LINKS} Qt6::Test)
    elseif(ARG_LINKS)
        message(FATAL_ERROR "tradivo_add_test(${target}): LINKS needs SOURCES")
    endif()
    add_test(NAME ${target} COMMAND ${target})
    set(labels unit)
    if(ARG_DB)
        set(labels db)
    endif()
    # Each test program keeps its settings and data in a home of its own below the build folder.
    set(home ${CMAKE_BINARY_DIR}/test-home/${target})
    file(MAKE_DIRECTORY ${home}/config ${home}/data)
    set_tests_properties(${target} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data"
        LABELS "${labels}"
        TIMEOUT 600)
endfunction()
