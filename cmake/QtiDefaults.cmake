# Build settings shared by every target of the project.

option(QTI_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE Debug CACHE STRING "Build type" FORCE)
endif()

# Warnings of every target; production code also refuses implicit conversions
# of 8-bit text to QString, so that every user-visible text is written as UTF-16.
add_library(qti_warnings INTERFACE)
target_compile_options(qti_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
    -Woverloaded-virtual -Wformat=2 -Wimplicit-fallthrough)
add_library(qti_defaults INTERFACE)
target_link_libraries(qti_defaults INTERFACE qti_warnings)
target_compile_definitions(qti_defaults INTERFACE
    QT_NO_CAST_FROM_ASCII QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)

if(QTI_SANITIZE)
    set(qti_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_compile_options(${qti_san})
    add_link_options(${qti_san})
endif()

# qti_add_gtest(NAME [QT_MAIN] SOURCES ... LIBS ... [FIXTURES ...])
# One test binary per area; every test case becomes a ctest entry, run on Qt's
# offscreen platform with the sanitizers' options of the project. QT_MAIN links
# a main() that creates a QApplication before the tests run (widget tests).
# FIXTURES names the ctest fixtures every test case needs (a database server).
function(qti_add_gtest name)
    cmake_parse_arguments(arg "QT_MAIN" "" "SOURCES;LIBS;FIXTURES" ${ARGN})
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE qti_warnings GTest::gtest GTest::gmock Qt6::Core ${arg_LIBS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    target_compile_options(${name} PRIVATE -include ${PROJECT_SOURCE_DIR}/tests/support/QtPrinters.h)
    if(arg_QT_MAIN)
        target_link_libraries(${name} PRIVATE qti_qt_test_main)
    else()
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
    endif()
    set(fixtures)
    if(arg_FIXTURES)
        set(fixtures PROPERTIES FIXTURES_REQUIRED "${arg_FIXTURES}")
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        ${fixtures})
    # gtest_discover_tests flattens its PROPERTIES into one list, which keeps
    # only the first entry of an ENVIRONMENT value; a script that ctest reads
    # after the discovery sets the whole value on the tests found.
    set(environment
        "QT_QPA_PLATFORM=offscreen"
        "ASAN_OPTIONS=detect_leaks=1"
        "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
        "UBSAN_OPTIONS=print_stacktrace=1"
        "QTI_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
        "QTI_BINARY_DIR=${PROJECT_BINARY_DIR}")
    set(environment_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
    file(WRITE ${environment_script}
        "if(${name}_TESTS)\n"
        "    set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[${environment}]==])\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_script})
endfunction()
