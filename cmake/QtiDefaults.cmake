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

# qti_add_gtest(NAME [QT_MAIN] SOURCES ... LIBS ...)
# One test binary per area; every test case becomes a ctest entry, run on Qt's
# offscreen platform with the sanitizers' options of the project. QT_MAIN links
# a main() that creates a QApplication before the tests run (widget tests).
function(qti_add_gtest name)
    cmake_parse_arguments(arg "QT_MAIN" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE qti_warnings GTest::gtest GTest::gmock Qt6::Core ${arg_LIBS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    target_compile_options(${name} PRIVATE -include ${PROJECT_SOURCE_DIR}/tests/support/QtPrinters.h)
    if(arg_QT_MAIN)
        target_link_libraries(${name} PRIVATE qti_qt_test_main)
    else()
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
    endif()
    # Sanitizer options and the source and build folders are compiled into
    # each binary: the test discovery keeps only the first entry of an
    # ENVIRONMENT list, so the platform is the one variable given there.
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/SanitizerOptions.cpp)
    target_compile_definitions(${name} PRIVATE
        QTI_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QTI_BINARY_DIR="${PROJECT_BINARY_DIR}")
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
