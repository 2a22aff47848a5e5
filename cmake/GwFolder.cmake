# One library per source folder: every *.cpp except *_test.cpp and *_bench.cpp.
# The folder's *_test.cpp files form one test binary, its *_bench.cpp files one benchmark binary.
# APART keeps the folder out of the one library of the deliverables: a deliverable that needs it
# (the standalone program and its audio libraries) links it by name.
set(GW_FOLDER_OBJECTS "" CACHE INTERNAL "")

function(gw_folder_library name)
    cmake_parse_arguments(ARG "APART" "" "DEPENDS;TEST_DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
    file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_bench.cpp)
    if(tests)
        list(REMOVE_ITEM sources ${tests})
    endif()
    if(benches)
        list(REMOVE_ITEM sources ${benches})
    endif()
    if(NOT sources)
        # A folder whose first class is not written yet: headers only, nothing to link.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
        return()
    endif()

    # Objects compiled once serve both the folder's own library (for its tests) and the one
    # library of the deliverables.
    add_library(${name}_objects OBJECT ${sources})
    target_include_directories(${name}_objects PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name}_objects PUBLIC ${ARG_DEPENDS})
    add_library(${name} STATIC $<TARGET_OBJECTS:${name}_objects>)
    target_link_libraries(${name} PUBLIC ${name}_objects ${ARG_DEPENDS})
    if(NOT ARG_APART)
        set(GW_FOLDER_OBJECTS ${GW_FOLDER_OBJECTS} ${name}_objects CACHE INTERNAL "")
    endif()

    if(tests)
        add_executable(${name}_tests ${tests})
        target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_TEST_DEPENDS} GTest::gtest_main GTest::gmock)
        gtest_discover_tests(${name}_tests
            WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
            DISCOVERY_TIMEOUT 60
            PROPERTIES LABELS unit)
    endif()
    if(benches AND GW_BENCHMARKS)
        add_executable(${name}_bench ${benches})
        target_link_libraries(${name}_bench PRIVATE ${name} ${ARG_TEST_DEPENDS} benchmark::benchmark_main)
    endif()
endfunction()
