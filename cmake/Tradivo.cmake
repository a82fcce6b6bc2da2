# tradivo_add_test(<target> SOURCES <file>... [LINKS <library>...] [STORE] [DB])
# Builds a QtTest executable from the sources, linked privately to the libraries and Qt Test, and
# registers it with CTest on the offscreen platform. Without SOURCES it registers an executable
# built elsewhere. Tests that open an account set carry the label "db" so they run again on
# PostgreSQL. A STORE test tries store libraries alone: tradivo_check_store_libraries() refuses to
# configure when it reaches Qt Widgets or Qt Gui, as for the store libraries themselves.
function(tradivo_add_test target)
    cmake_parse_arguments(ARG "DB;STORE" "" "SOURCES;LINKS" ${ARGN})
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "tradivo_add_test(${target}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    if(ARG_SOURCES)
        add_executable(${target} ${ARG_SOURCES})
        target_link_libraries(${target} PRIVATE ${ARG_LINKS} Qt6::Test)
        # A test's own code is mostly Qt Test's templates, which cost far more to optimise than they
        # gain: it is compiled lightly, with line tables for its stack traces; what it tests is not.
        target_compile_options(${target} PRIVATE "$<$<NOT:$<CONFIG:Debug>>:-O1;-g1>")
    elseif(ARG_LINKS)
        message(FATAL_ERROR "tradivo_add_test(${target}): LINKS needs SOURCES")
    endif()
    if(ARG_STORE)
        set_property(GLOBAL APPEND PROPERTY TRADIVO_STORE_TESTS ${target})
    endif()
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

# tradivo_store_library(<target>): marks a subsystem's store library (stores, postings, pure rules).
# A store never reaches Qt Widgets nor Qt Gui; tradivo_check_store_libraries() refuses to configure when
# one does.
function(tradivo_store_library target)
    set_property(GLOBAL APPEND PROPERTY TRADIVO_STORE_LIBRARIES ${target})
endfunction()

# Every library a target links, directly or through others (imported ones included).
function(_tradivo_link_closure target out)
    set(seen "")
    set(todo ${target})
    while(todo)
        list(POP_FRONT todo item)
        # Entries of target_link_libraries called from another folder carry a ::@(dir) marker.
        string(REGEX REPLACE "::@\\([^)]*\\)" "" item "${item}")
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
        if(item STREQUAL "" OR item MATCHES "^\\$<" OR NOT TARGET ${item})
            continue()
        endif()
        get_target_property(aliased ${item} ALIASED_TARGET)
        if(aliased)
            set(item ${aliased})
        endif()
        if(item IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${item})
        get_target_property(type ${item} TYPE)
        set(links "")
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(direct ${item} LINK_LIBRARIES)
            if(direct)
                list(APPEND links ${direct})
            endif()
        endif()
        get_target_property(iface ${item} INTERFACE_LINK_LIBRARIES)
        if(iface)
            list(APPEND links ${iface})
        endif()
        list(APPEND todo ${links})
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(tradivo_check_store_libraries)
    get_property(stores GLOBAL PROPERTY TRADIVO_STORE_LIBRARIES)
    get_property(tests GLOBAL PROPERTY TRADIVO_STORE_TESTS)
    foreach(module Widgets Gui)
        get_target_property(target Qt6::${module} ALIASED_TARGET)
        if(NOT target)
            set(target Qt6::${module})
        endif()
        foreach(item ${stores} ${tests})
            _tradivo_link_closure(${item} closure)
            if(target IN_LIST closure)
                set(kind "store library")
                if(item IN_LIST tests)
                    set(kind "store test")
                endif()
                message(FATAL_ERROR "${item} is a ${kind} and must not link Qt ${module}")
            endif()
        endforeach()
    endforeach()
endfunction()

# Every target defined in dir and the folders below it.
function(_tradivo_targets_below dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub ${subdirs})
        _tradivo_targets_below(${sub} below)
        list(APPEND targets ${below})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The target a Qt module's name stands for.
function(_tradivo_qt_target module out)
    get_target_property(target Qt6::${module} ALIASED_TARGET)
    if(NOT target)
        set(target Qt6::${module})
    endif()
    set(${out} ${target} PARENT_SCOPE)
endfunction()

# tradivo_use_precompiled_headers(): most of a file's compile time goes to Qt's headers, so two sets of
# them (cmake/pch) are compiled once per build, one for code on Qt Core alone and one adding Qt Gui and
# Widgets, and every target on Qt takes the one that fits it. They are compiled with only the
# definitions every such target has (QT_CORE_LIB, QT_NO_DEBUG) and the other modules' folders, so that
# no target's own definitions (QT_WIDGETS_LIB, a test's folders) make the compiler refuse them; Qt's
# test header reads those definitions and stays out.
function(tradivo_use_precompiled_headers)
    set(empty ${CMAKE_BINARY_DIR}/tradivo_pch.cpp)
    file(CONFIGURE OUTPUT ${empty} CONTENT "// The precompiled headers' own compile.\n")
    foreach(kind core gui)
        add_library(tradivo_pch_${kind} OBJECT ${empty})
        target_link_libraries(tradivo_pch_${kind} PRIVATE Qt6::Core)
        target_precompile_headers(tradivo_pch_${kind} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${kind}.h)
        set(modules Sql)
        if(kind STREQUAL "gui")
            list(APPEND modules Gui Widgets)
        endif()
        foreach(module ${modules})
            target_include_directories(tradivo_pch_${kind} SYSTEM PRIVATE
                                       $<TARGET_PROPERTY:Qt6::${module},INTERFACE_INCLUDE_DIRECTORIES>)
        endforeach()
    endforeach()
    _tradivo_qt_target(Core core)
    _tradivo_qt_target(Gui gui)
    _tradivo_targets_below(${PROJECT_SOURCE_DIR} targets)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$" OR
           target MATCHES "^tradivo_pch_")
            continue()
        endif()
        _tradivo_link_closure(${target} closure)
        if(gui IN_LIST closure)
            target_precompile_headers(${target} REUSE_FROM tradivo_pch_gui)
        elseif(core IN_LIST closure)
            target_precompile_headers(${target} REUSE_FROM tradivo_pch_core)
        else()
            continue()
        endif()
        # Most targets' moc file is empty (their classes' moc is included by their own sources), and an
        # empty file costs two seconds with the header loaded and nothing without it.
        get_target_property(automoc ${target} AUTOMOC)
        if(automoc)
            get_target_property(binary_dir ${target} BINARY_DIR)
            set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${target}
                                        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
    endforeach()
endfunction()
